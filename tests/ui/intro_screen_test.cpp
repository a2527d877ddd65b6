/*
 * Qt Test suite that loads the intro screen QML component into a shown window and checks when, and
 * how often, its completion fires. Each test first installs its own Timings, then opens a fresh
 * screen through open(). open() finds the IntroScreenState child and attaches a QSignalSpy to the
 * screen's completed signal. The test then waits, taps or destroys the screen, and cleanup() drops
 * it after each test. A LogCapture records log output so tests can require no warning or critical
 * lines, or exactly one when the version is empty.
 */
#include "app/app_config.h"
#include "app/timings.h"
#include "log_capture.h"
#include "shell/qml_setup.h"
#include "screens/intro_screen_state.h"
#include "services/sound_player.h"
#include "test_support.h"
#include "utils/logging.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Imports the statically linked Zerlith QML module so the component URL in open() resolves.
Q_IMPORT_QML_PLUGIN(ZerlithPlugin)

using namespace std::chrono_literals;

namespace {

// Installs default Timings with the given fade as current; each test calls this before open(), so
// the screen is created under that fade length.
void useTimings(std::chrono::milliseconds fade)
{
    Timings timings;
    timings.introFade = fade;
    // Room for a loaded machine: the sound normally starts well within a second, but took over
    // 3 s with every core busy.
    timings.introSoundStartLimit = 20000ms;
    Timings::setCurrent(timings);
}

// Returns every captured line carrying a warning or critical marker; tests compare it with an
// empty list to require a quiet run.
QStringList failures(const LogCapture &log)
{
    QStringList lines = log.linesContaining(QStringLiteral("warning "));
    lines += log.linesContaining(QStringLiteral("critical "));
    return lines;
}

} // namespace

// Opens the intro screen in a window and drives it as a user does.
class IntroScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Logging stays on so failures() has real lines to inspect.
        Logging::setSilent(false);
        QmlSetup::prepareEngine(m_engine);
        m_window.resize(800, 600);
        m_window.show();
        // Clicks are sent to the window, so it must be exposed before any test taps it.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // After the reset, m_state and m_completed refer to old objects until the next open() replaces
    // them.
    void cleanup() { m_screen.reset(); }

    void completesOnceAfterTheFade()
    {
        useTimings(300ms);
        LogCapture log;
        QElapsedTimer sinceOpening;
        sinceOpening.start();
        QVERIFY(open());

        QTRY_COMPARE_WITH_TIMEOUT(m_completed->size(), 1, 10000);
        // Completion must not come before the 300 ms fade has run.
        QVERIFY2(sinceOpening.elapsed() >= 300, qPrintable(QString::number(sinceOpening.elapsed())));
        QCOMPARE(m_state->fade(), 1.0);
        const auto *content = m_screen->findChild<QQuickItem *>(QStringLiteral("introContent"));
        QVERIFY(content);
        QCOMPARE(content->opacity(), 1.0);
        QCOMPARE(m_state->versionText(), QLatin1Char('v') + AppConfig::current().appVersion);
        QVERIFY(!m_state->soundPlayer()->isPlaying());

        QTest::qWait(400); // past another fade (300 ms): a second completion would come in here
        QCOMPARE(m_completed->size(), 1);
        QCOMPARE(failures(log), QStringList());
    }

    void aTapCompletesAtOnce_data()
    {
        QTest::addColumn<bool>("duringFade");
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("tap during the fade") << true << 1 << false;
        QTest::newRow("two taps") << true << 2 << false;
        // With duringFade false the tap comes straight after open(), before the fade or sound has
        // started, so the version text is still empty at completion.
        QTest::newRow("tap before the version, screen replaced") << false << 1 << true;
        QTest::newRow("tap before the version, screen kept") << false << 1 << false;
    }

    // The root view replaces the intro when it completes, so a replaced screen is destroyed from
    // its completion handler.
    void aTapCompletesAtOnce()
    {
        QFETCH(bool, duringFade);
        QFETCH(int, taps);
        QFETCH(bool, replaced);

        useTimings(2000ms);
        LogCapture log;
        QVERIFY(open());
        SoundPlayer *sound = m_state->soundPlayer();
        if (duringFade) {
            // Waits until the fade has moved past its first opacity and the sound plays, so the
            // tap lands mid-fade.
            QTRY_VERIFY_WITH_TIMEOUT(m_state->fade() > IntroScreenState::firstOpacity, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(sound->isPlaying(), 30000);
        }

        int completions = 0;
        QString versionAtCompletion;
        bool soundAtCompletion = true;
        // Connected before the taps because completion is emitted inside the click, and the counts
        // are read straight after it.
        connect(m_state, &IntroScreenState::completed, this, [&] {
            ++completions;
            versionAtCompletion = m_state->versionText();
            soundAtCompletion = sound->isPlaying();
            // release() hands ownership to deleteLater, so cleanup() will not delete the screen a
            // second time; it is destroyed during the later qWait.
            if (replaced)
                m_screen.release()->deleteLater();
        });

        for (int i = 0; i < taps; ++i)
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(completions, 1);
        QCOMPARE(m_completed->size(), 1);
        // The sound must already be stopped when completed is emitted.
        QVERIFY(!soundAtCompletion);
        if (!duringFade)
            QCOMPARE(versionAtCompletion, QString());

        QTest::qWait(2500); // past the fade's end
        QCOMPARE(completions, 1);
        QCOMPARE(m_completed->size(), 1);
        QCOMPARE(failures(log), QStringList());
        // A replaced screen is gone, so m_state and the sound player are not touched.
        if (!replaced) {
            QVERIFY(!sound->isPlaying());
            QCOMPARE(m_state->versionText(), QLatin1Char('v') + AppConfig::current().appVersion);
        }
    }

    void anUnknownVersionShowsNone()
    {
        useTimings(300ms);
        const AppConfig config = AppConfig::current();
        // Restores the original config even if a check below ends the test early.
        const auto restore = qScopeGuard([config] { AppConfig::setCurrent(config); });
        AppConfig unknown = config;
        unknown.appVersion.clear();
        AppConfig::setCurrent(unknown);
        LogCapture log;
        QVERIFY(open());

        QTRY_COMPARE_WITH_TIMEOUT(m_completed->size(), 1, 10000);
        QCOMPARE(m_state->versionText(), QString());
        // The empty version is expected to log exactly one warning or critical line.
        QCOMPARE(failures(log).size(), 1);
    }

    void destroyedWhileWaiting_data()
    {
        QTest::addColumn<bool>("duringFade");

        QTest::newRow("for the sound to start") << false;
        QTest::newRow("for the fade") << true;
    }

    void destroyedWhileWaiting()
    {
        QFETCH(bool, duringFade);

        useTimings(300ms);
        LogCapture log;
        QVERIFY(open());
        if (duringFade)
            QTRY_VERIFY_WITH_TIMEOUT(m_state->fade() > IntroScreenState::firstOpacity, 10000);
        // Destroys the screen before it can complete; the spy must then record no emission.
        m_screen.reset();

        QTest::qWait(800); // past the sound's time limit and the fade
        QCOMPARE(m_completed->size(), 0);
        QCOMPARE(failures(log), QStringList());
    }

private:
    bool open()
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/screens/IntroScreen.qml")));
        m_screen.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_screen) {
            qWarning() << component.errorString();
            return false;
        }
        // Parenting to the content item and filling the 800×600 window puts (400, 300) on the
        // screen's centre, where the tests click.
        m_screen->setParentItem(m_window.contentItem());
        m_screen->setSize(m_window.size());
        m_state = m_screen->findChild<IntroScreenState *>(QStringLiteral("introState"));
        // The completion callback, as the root view connects to it.
        m_completed = std::make_unique<QSignalSpy>(m_screen.get(), SIGNAL(completed()));
        // Returns false when no IntroScreenState named introState exists, so the QVERIFY in the
        // caller stops the test.
        return m_state;
    }

    // Members are destroyed in reverse order: the spy, then the screen, then the window, and the
    // engine that created the screen last.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
    IntroScreenState *m_state = nullptr;
    std::unique_ptr<QSignalSpy> m_completed;
};

ZERLITH_TEST_MAIN(IntroScreenTest)
#include "intro_screen_test.moc"
