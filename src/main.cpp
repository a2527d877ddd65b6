#include "app/qml_setup.h"
#include "utils/logging.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

int main(int argc, char *argv[])
{
    // libmpv renders through OpenGL and parses numbers with the C locale.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QGuiApplication::setApplicationName(QStringLiteral("Zerlith"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zerlith"));
    Logging::install();

    QQmlApplicationEngine engine;
    QmlSetup::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
