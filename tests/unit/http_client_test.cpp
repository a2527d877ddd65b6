#include "fault_proxy.h"
#include "stand_in_server.h"
#include "test_support.h"

#include "app/timings.h"
#include "services/http/http_client.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace std::chrono_literals;
using Fault = FaultProxy::Fault;

Q_DECLARE_METATYPE(FaultProxy::Fault)

// The limits of the one HTTP layer: a whole answer within the request time limit, however
// steadily a server trickles it, and no answer longer than the size limit.
class HttpClientTest : public QObject
{
    Q_OBJECT

private:
    StandInServer m_server;
    QNetworkAccessManager m_network;
    Timings m_saved;

    Http::Answer get(const QUrl &url)
    {
        return TestSupport::await(Http::send(&m_network, QNetworkRequest(url), "GET"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        m_server.route("GET", QStringLiteral("/record"), [](const RecordedRequest &) {
            return StandInResponse::json("{\"id\":\"abc\",\"title\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}");
        });
        m_saved = Timings::current();
    }

    void cleanup() { Timings::setCurrent(m_saved); }

    // Inactivity never fires for a trickle: only the overall limit ends the wait, and it ends it
    // as a network failure, with no part of the answer kept.
    void aTrickledAnswerEndsAtTheTimeLimit()
    {
        Timings timings = m_saved;
        timings.networkInactivityTimeout = 20s;
        timings.requestTimeLimit = 2500ms;
        Timings::setCurrent(timings);
        FaultProxy proxy(m_server.baseUrl(), {});
        proxy.setFault(Fault::trickle);

        QElapsedTimer clock;
        clock.start();
        const Http::Answer answer = get(proxy.baseUrl().resolved(QUrl(QStringLiteral("/record"))));
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(clock.elapsed() >= 2000);
        QVERIFY(!answer.answered());
        QVERIFY(answer.timedOut());
        QVERIFY(answer.body.isEmpty());
        QVERIFY(answer.failure && answer.failure->contains(QLatin1String("connection")));
    }

    // Once its answer is in, a request leaves no timer running: the artwork pass makes two
    // requests a title, and a timer left for each one's whole time limit slows every other timer.
    void aFinishedRequestLeavesNoTimerRunning()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        const auto timersRunning = [dispatcher] {
            int running = 0;
            for (QObject *object : dispatcher->findChildren<QObject *>())
                running += int(dispatcher->registeredTimers(object).size());
            return running;
        };
        const int before = timersRunning();
        for (int i = 0; i < 20; ++i)
            QVERIFY(get(m_server.baseUrl().resolved(QUrl(QStringLiteral("/record")))).answered());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(timersRunning(), before);
    }

    // A 20 MB record is cut off without being kept; a 5 MB one comes whole.
    void anAnswerAboveTheSizeLimitIsRefused_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("refused");
        QTest::newRow("5 MB record") << Fault::none << false;
        QTest::newRow("20 MB record") << Fault::oversized << true;
    }

    void anAnswerAboveTheSizeLimitIsRefused()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, refused);
        FaultProxy proxy(m_server.baseUrl(), {});
        proxy.setFault(fault);
        const Http::Answer answer = get(proxy.baseUrl().resolved(QUrl(QStringLiteral("/record"))));
        QCOMPARE(answer.tooLarge, refused);
        QCOMPARE(answer.answered(), !refused);
        QCOMPARE(bool(answer.failure), refused);
        QVERIFY(!answer.timedOut());
        if (refused)
            QVERIFY(answer.body.isEmpty());
        else
            QVERIFY(answer.body.size() > 5 * 1024 * 1024);
    }
};

ZERLITH_TEST_MAIN(HttpClientTest)
#include "http_client_test.moc"
