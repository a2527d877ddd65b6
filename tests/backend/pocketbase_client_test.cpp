#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "services/pocketbase/pb_filter.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>

using TestSupport::await;

class PocketBaseClientTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;

    RecordModel createMedia(PocketBaseClient &client, const QString &owner, QJsonObject fields,
                            QList<FilePart> files = {})
    {
        fields.insert(QStringLiteral("owner"), owner);
        return await(client.collection(QStringLiteral("media")).create(fields, files));
    }

    static QByteArray download(const QUrl &url, int *status)
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        finished.wait(10000);
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return reply->readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
    }

    void cleanupTestCase() { m_backend.reset(); }

    void fullListReadsEveryPage()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        // Created side by side: one request each, all in flight together.
        std::vector<QCoro::Task<RecordModel>> pending;
        for (int i = 0; i < 1200; ++i)
            pending.push_back(client->collection(QStringLiteral("media"))
                               .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                                                   {QStringLiteral("owner"), user.id},
                                                   {QStringLiteral("type"), QStringLiteral("movie")}}));
        for (auto &task : pending)
            await(std::move(task));

        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), user.id}});
        const auto all = await(client->collection(QStringLiteral("media")).getFullList(500, options));
        QCOMPARE(all.size(), 1200);
        QSet<QString> titles;
        for (const auto &record : all)
            titles.insert(record.getStringValue(QStringLiteral("title")));
        QCOMPARE(titles.size(), 1200);

        const auto page = await(client->collection(QStringLiteral("media")).getList(3, 500, options));
        QCOMPARE(page.totalItems, 1200);
        QCOMPARE(page.totalPages, 3);
        QCOMPARE(page.items.size(), 200);
    }

    void filterValueMatchesOnlyItself_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("quote at the end") << QStringLiteral("quote'");
        QTest::newRow("backslash inside") << QStringLiteral(R"(a\b)");
        QTest::newRow("backslash before a quote") << QStringLiteral(R"(x\'y)");
        QTest::newRow("double quotes") << QStringLiteral(R"("dq")");
        QTest::newRow("or operator") << QStringLiteral("x' || title != '");
        QTest::newRow("like operator") << QStringLiteral("%~%");
        QTest::newRow("placeholder text") << QStringLiteral("{:owner}");
        QTest::newRow("plus and ampersand") << QStringLiteral("a+b&c=d#e");
    }

    void filterValueMatchesOnlyItself()
    {
        QFETCH(QString, value);
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        const QStringList decoys{QStringLiteral("it"), QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("dq"),
                                 QStringLiteral("%"), QStringLiteral("a+b")};
        for (const auto &title : decoys)
            createMedia(*client, user.id, {{QStringLiteral("title"), title}});
        const auto target = createMedia(*client, user.id, {{QStringLiteral("title"), value}});

        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner} && title = {:title}"),
                                  {{QStringLiteral("owner"), user.id}, {QStringLiteral("title"), value}});
        const auto found = await(client->collection(QStringLiteral("media")).getFullList(500, options));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id(), target.id());
        QCOMPARE(found.first().getStringValue(QStringLiteral("title")), value);
    }

    void filterRefusesValuesWithoutALiteral()
    {
        QVERIFY_THROWS_EXCEPTION(FilterError, pbFilter(QStringLiteral("title = {:t}"), {{QStringLiteral("t"), QStringLiteral("end\\")}}));
        QVERIFY_THROWS_EXCEPTION(FilterError, pbFilter(QStringLiteral("title = {:missing}"), {}));
        QCOMPARE(pbFilter(QStringLiteral("a = {:n} && b = {:f} && c = {:x}"),
                          {{QStringLiteral("n"), 3}, {QStringLiteral("f"), true}, {QStringLiteral("x"), QVariant()}}),
                 QStringLiteral("a = 3 && b = true && c = null"));
    }

    void firstMatchAndOneRecord()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        createMedia(*client, user.id, {{QStringLiteral("title"), QStringLiteral("older")}, {QStringLiteral("tmdb_id"), QStringLiteral("42")}});
        QTest::qWait(5); // the server's clock has millisecond steps
        const auto newer = createMedia(*client, user.id, {{QStringLiteral("title"), QStringLiteral("newer")}, {QStringLiteral("tmdb_id"), QStringLiteral("42")}});

        ListOptions options;
        options.sort = QStringLiteral("-created");
        const auto first = await(client->collection(QStringLiteral("media"))
                                     .getFirstListItem(pbFilter(QStringLiteral("owner = {:o} && tmdb_id = {:t}"),
                                                                {{QStringLiteral("o"), user.id}, {QStringLiteral("t"), QStringLiteral("42")}}),
                                                       options));
        QCOMPARE(first.id(), newer.id());

        const auto one = await(client->collection(QStringLiteral("media")).getOne(newer.id()));
        QCOMPARE(one.getStringValue(QStringLiteral("title")), QStringLiteral("newer"));

        try {
            await(client->collection(QStringLiteral("media"))
                      .getFirstListItem(pbFilter(QStringLiteral("tmdb_id = {:t}"), {{QStringLiteral("t"), QStringLiteral("none")}})));
            QFAIL("no record should match");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 404);
        }
        try {
            await(client->collection(QStringLiteral("media")).getOne(QStringLiteral("doesnotexist123")));
            QFAIL("an unknown id should fail");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 404);
        }
    }

    void createWithFilePartAndUpdateOneField()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        const QByteArray torrent = "d4:infod6:lengthi12e4:name8:clip.mkv12:piece lengthi16384eee";
        const auto created = createMedia(*client, user.id,
                                         {{QStringLiteral("title"), QStringLiteral("With file")},
                                          {QStringLiteral("year"), 2021},
                                          {QStringLiteral("favorite"), false},
                                          {QStringLiteral("status"), QStringLiteral("processing")}},
                                         {FilePart{QStringLiteral("torrent_file"), QStringLiteral("My Movie.torrent"), torrent,
                                                   QStringLiteral("application/x-bittorrent")}});
        QCOMPARE(created.getStringValue(QStringLiteral("title")), QStringLiteral("With file"));
        QCOMPARE(created.getIntValue(QStringLiteral("year")), 2021);
        const QString stored = created.getStringValue(QStringLiteral("torrent_file"));
        QVERIFY2(stored.endsWith(QStringLiteral(".torrent")), qPrintable(stored));

        int status = 0;
        const auto bytes = download(client->fileUrl(QStringLiteral("media"), created.id(), stored), &status);
        QCOMPARE(status, 200);
        QCOMPARE(bytes, torrent);

        const auto updated = await(client->collection(QStringLiteral("media"))
                                       .update(created.id(), QJsonObject{{QStringLiteral("favorite"), true}}));
        QCOMPARE(updated.getBoolValue(QStringLiteral("favorite")), true);
        QCOMPARE(updated.getStringValue(QStringLiteral("title")), QStringLiteral("With file"));
        QCOMPARE(updated.getStringValue(QStringLiteral("status")), QStringLiteral("processing"));
        QCOMPARE(updated.getStringValue(QStringLiteral("torrent_file")), stored);
    }

    void signInAndItsFailures()
    {
        const auto user = m_backend->createUser();
        LogCapture log;
        auto client = m_backend->anonymousClient();
        const auto auth = await(client->collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
        QCOMPARE(auth.record.id(), user.id);
        QVERIFY(client->authStore().isValid());
        QCOMPARE(client->authStore().model().getStringValue(QStringLiteral("email")), user.email);

        client->authStore().clear();
        QVERIFY(!client->authStore().isValid());
        try {
            await(client->collection(QStringLiteral("users")).authWithPassword(user.email, QStringLiteral("wrong-password")));
            QFAIL("a wrong password should fail");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 400);
            const QString text = e.toString();
            QVERIFY2(text.contains(QStringLiteral("400")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Failed to authenticate")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("wrong-password")));
            QVERIFY(!text.contains(QStringLiteral("127.0.0.1")));
        }
        QVERIFY(!client->authStore().isValid());
        for (const auto &line : log.lines()) {
            QVERIFY2(!line.contains(user.password), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("wrong-password")), qPrintable(line));
            QVERIFY2(!line.contains(auth.token), qPrintable(line));
        }
    }

    void unreachableServerSaysConnection()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();

        PocketBaseClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        try {
            await(client.collection(QStringLiteral("users")).authWithPassword(QStringLiteral("a@b.c"), QStringLiteral("secret-pw")));
            QFAIL("nothing listens there");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 0);
            const QString text = e.toString();
            QVERIFY2(text.contains(QStringLiteral("network")) && text.contains(QStringLiteral("connection")), qPrintable(text));
            QVERIFY(!text.contains(QString::number(port)));
            QVERIFY(!text.contains(QStringLiteral("127.0.0.1")));
            QVERIFY(!text.contains(QStringLiteral("400")));
        }
    }
};

QTEST_GUILESS_MAIN(PocketBaseClientTest)
#include "pocketbase_client_test.moc"
