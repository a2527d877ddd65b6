#include "shell/app_startup.h"
#include "utils/mpv_player.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    try {
        if (!AppStartup::start(engine))
            return 1;
    } catch (const MpvError &) {
        return 1; // already logged
    }
    return QGuiApplication::exec();
}
