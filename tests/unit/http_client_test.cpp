#include "fault_proxy.h"
#include "log_capture.h"
#include "secret_register.h"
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
// steadily a server trickles it, no answer longer than the size limit, and no redirect followed
// to another origin.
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
        m_server.route(
            "*", QStringLiteral("/small"), [](const RecordedRequest &) { return StandInResponse::json("{}"); });
        m_saved = Timings::current();
    }

    void cleanup() { Timings::setCurrent(m_saved); }

    // Inactivity never fires for a trickle: only the overall limit ends the wait, and it ends it
    // as a network failure, with no part of the answer kept, not before the limit. The inactivity
    // time-out is set beyond any run, so that nothing else could end it: were the overall limit
    // not kept, the wait would not end.
    void aTrickledAnswerEndsAtTheTimeLimit()
    {
        Timings timings = m_saved;
        timings.networkInactivityTimeout = 24h;
        timings.requestTimeLimit = 2500ms;
        Timings::setCurrent(timings);
        FaultProxy proxy(m_server.baseUrl(), {});
        proxy.setFault(Fault::trickle);

        QElapsedTimer clock;
        clock.start();
        const Http::Answer answer = get(proxy.baseUrl().resolved(QUrl(QStringLiteral("/record"))));
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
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

    // Whatever a request carries (a bearer key, a key in its query, a password in its body), it
    // follows a redirect only to its own scheme, host and port. One elsewhere is not followed, so
    // nothing reaches that address, and the answer fails with the redirect's status and a warning
    // that names the status, not the address. A public request follows it as before, unless it
    // carries an Authorization header.
    void redirectsStayOnTheirOrigin_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // "port", "host", "scheme", "path"
        QTest::addColumn<QString>("request"); // "plain", "public", "public with a bearer"
        QTest::addColumn<QByteArray>("followedBy"); // the method of the followed request; "" if not followed
        for (const int status : {301, 302, 303, 307, 308}) {
            for (const QByteArray &verb : {QByteArray("GET"), QByteArray("POST")}) {
                const QByteArray row = verb + ' ' + QByteArray::number(status);
                // As browsers do, Qt asks again with GET after a 301, 302 or 303.
                const QByteArray followedBy = status >= 307 ? verb : QByteArray("GET");
                QTest::newRow(row + " to another port") << verb << status << "port"
                                                        << "plain" << QByteArray();
                QTest::newRow(row + " to another host name") << verb << status << "host"
                                                             << "plain" << QByteArray();
                QTest::newRow(row + " to another scheme") << verb << status << "scheme"
                                                          << "plain" << QByteArray();
                QTest::newRow(row + " to another path of its own") << verb << status << "path"
                                                                   << "plain" << followedBy;
            }
        }
        QTest::newRow("public GET 302 to another port") << QByteArray("GET") << 302 << "port"
                                                        << "public" << QByteArray("GET");
        QTest::newRow("public GET with a bearer 302 to another port") << QByteArray("GET") << 302 << "port"
                                                                      << "public with a bearer" << QByteArray();
    }

    void redirectsStayOnTheirOrigin()
    {
        QFETCH(QByteArray, verb);
        QFETCH(int, status);
        QFETCH(QString, target);
        QFETCH(QString, request);
        QFETCH(QByteArray, followedBy);
        StandInServer elsewhere;
        QVERIFY(elsewhere.isListening());
        elsewhere.route(
            "*", QStringLiteral("/small"), [](const RecordedRequest &) { return StandInResponse::json("{}"); });
        const QString port = QString::number(m_server.port());
        QUrl to;
        if (target == QLatin1String("port"))
            to = QUrl(elsewhere.baseUrl().toString() + QStringLiteral("/small"));
        else if (target == QLatin1String("host"))
            to = QUrl(QStringLiteral("http://localhost:") + port + QStringLiteral("/small"));
        else if (target == QLatin1String("scheme"))
            to = QUrl(QStringLiteral("https://127.0.0.1:") + port + QStringLiteral("/small"));
        else
            to = QUrl(m_server.baseUrl().toString() + QStringLiteral("/small"));
        m_server.route("*", QStringLiteral("/moved"),
            [status, to](const RecordedRequest &) { return StandInResponse::redirect(status, to); });
        const QString secret = QStringLiteral("b7e1c9d2a4f60835");
        SecretRegister::note(secret);
        QUrl from(m_server.baseUrl().toString() + QStringLiteral("/moved"));
        from.setQuery(QStringLiteral("key=") + secret);
        QNetworkRequest sent = request == QLatin1String("plain") ? QNetworkRequest(from) : Http::publicRequest(from);
        if (request == QLatin1String("public with a bearer"))
            sent.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
        if (verb == "POST")
            sent.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        m_server.clearRequests();

        LogCapture log;
        const Http::Answer answer = TestSupport::await(Http::send(&m_network, sent, verb, "form"));
        const auto warnings = log.linesContaining(QStringLiteral("warning zerlith.http"));
        if (!followedBy.isEmpty()) {
            QCOMPARE(answer.status, 200);
            QVERIFY(!answer.failure);
            QVERIFY(!answer.redirectRefused);
            QVERIFY(warnings.isEmpty());
            const auto &server = target == QLatin1String("port") ? elsewhere : m_server;
            QCOMPARE(server.requestsTo(QStringLiteral("/small")).size(), 1);
            const RecordedRequest followed = server.requestsTo(QStringLiteral("/small")).first();
            QCOMPARE(followed.method, followedBy);
            QCOMPARE(followed.body, followedBy == "POST" ? QByteArray("form") : QByteArray());
            return;
        }
        QVERIFY(answer.redirectRefused);
        QCOMPARE(answer.status, status);
        QVERIFY(answer.body.isEmpty());
        QCOMPARE(answer.failure,
            std::optional<QString>(QStringLiteral("the server sent the request on to another address")));
        QVERIFY(!answer.timedOut());
        QCOMPARE(elsewhere.requests().size(), 0);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QString::number(status)), qPrintable(warnings.first()));
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(secret), qPrintable(line));
            QVERIFY2(!line.contains(port) && !line.contains(QString::number(elsewhere.port())), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("127.0.0.1")) && !line.contains(QLatin1String("localhost")),
                qPrintable(line));
        }
    }
};

ZERLITH_TEST_MAIN(HttpClientTest)
#include "http_client_test.moc"
