// The baseline of the start-up and memory benchmarks: a bare Qt Quick window of the program's
// size, drawn with the same graphics API, white as the intro's first frame.
//   bare_window          shows the window until it is closed
//   bare_window rss      prints its resident memory (MB) a second after its first frame, then ends
//   bare_window intro    shows the window with what the intro's first frame draws on its white: the
//                        program's logo and a version line, faint, as IntroScreen lays them out

#include "bench_common.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const bool reportMemory = argc > 1 && qstrcmp(argv[1], "rss") == 0;
    const bool intro = argc > 1 && qstrcmp(argv[1], "intro") == 0;

    QQmlApplicationEngine engine;
    if (intro)
        engine.loadData(QByteArrayLiteral(R"(
import QtQuick
Window {
    width: 1280; height: 800; visible: true; color: "white"
    Column {
        anchors.centerIn: parent
        spacing: 16
        opacity: 0.2
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120; height: 120
            source: "file://)" ZERLITH_INTRO_LOGO R"("
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 120; sourceSize.height: 120
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "v0.3.0"
            font.pixelSize: 16
            font.weight: Font.Light
            color: Qt.rgba(0, 0, 0, 0.54)
        }
    }
}
)"));
    else
        engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: \"white\" }");
    if (engine.rootObjects().isEmpty())
        return 1;
    if (reportMemory) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&app] {
            static bool once = false;
            if (std::exchange(once, true))
                return;
            QTimer::singleShot(1000, &app, [] {
                std::printf("%.1f\n", Bench::residentMb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        });
    }
    return QGuiApplication::exec();
}
