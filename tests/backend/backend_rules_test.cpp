#include "pocketbase_fixture.h"
#include "test_support.h"

#include "services/pocketbase/pb_filter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using TestSupport::await;

namespace {

// The status a request ended with: 200-range on success, the server's refusal otherwise.
template<typename T>
int statusOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
        return 200;
    } catch (const ClientException &e) {
        return e.status();
    }
}

} // namespace

class BackendRulesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;

    static QJsonObject ownedBy(const QString &owner, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), owner);
        return fields;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
    }

    void cleanupTestCase() { m_backend.reset(); }

    void ownerOnlyCollections_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("media") << QStringLiteral("media") << QJsonObject{{QStringLiteral("title"), QStringLiteral("Alien")}};
        QTest::newRow("settings") << QStringLiteral("settings")
                                  << QJsonObject{{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                                                 {QStringLiteral("debrid_api_key"), QStringLiteral("key-of-a")}};
    }

    void ownerOnlyCollections()
    {
        QFETCH(QString, collection);
        QFETCH(QJsonObject, fields);
        const auto a = m_backend->createUser(QStringLiteral("a"));
        const auto b = m_backend->createUser(QStringLiteral("b"));
        auto clientA = m_backend->signIn(a);
        auto clientB = m_backend->signIn(b);
        const auto record = await(clientA->collection(collection).create(ownedBy(a.id, fields)));

        // B sees none of A's records, by list or by id, and cannot change them.
        const auto listed = await(clientB->collection(collection).getList(1, 50));
        QCOMPARE(listed.totalItems, 0);
        ListOptions byOwner;
        byOwner.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), a.id}});
        QCOMPARE(await(clientB->collection(collection).getList(1, 50, byOwner)).totalItems, 0);
        QCOMPARE(statusOf(clientB->collection(collection).getOne(record.id())), 404);
        QCOMPARE(statusOf(clientB->collection(collection).update(record.id(), QJsonObject{{QStringLiteral("owner"), b.id}})), 404);
        QCOMPARE(statusOf(clientB->collection(collection).remove(record.id())), 404);

        // Nobody creates a record in someone else's name, nor signed out.
        QCOMPARE(statusOf(clientB->collection(collection).create(ownedBy(a.id, fields))), 400);
        auto anonymous = m_backend->anonymousClient();
        QCOMPARE(statusOf(anonymous->collection(collection).create(ownedBy(a.id, fields))), 400);
        QCOMPARE(await(anonymous->collection(collection).getList(1, 50)).totalItems, 0);

        // A still reads and changes its own record.
        const auto own = await(clientA->collection(collection).getOne(record.id()));
        QCOMPARE(own.id(), record.id());
        QCOMPARE(statusOf(clientA->collection(collection).update(record.id(), fields)), 200);
    }

    void oneSettingsRecordPerUser()
    {
        const auto a = m_backend->createUser();
        auto client = m_backend->signIn(a);
        const QJsonObject fields{{QStringLiteral("language"), QStringLiteral("fr")}};
        QCOMPARE(statusOf(client->collection(QStringLiteral("settings")).create(ownedBy(a.id, fields))), 200);
        QCOMPARE(statusOf(client->collection(QStringLiteral("settings")).create(ownedBy(a.id, fields))), 400);
    }

    void seasonsAndEpisodesFollowTheSeriesOwner_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("seasons") << QStringLiteral("seasons")
                                 << QJsonObject{{QStringLiteral("title"), QStringLiteral("Saison 1")}, {QStringLiteral("season_number"), 1}};
        QTest::newRow("episodes") << QStringLiteral("episodes")
                                  << QJsonObject{{QStringLiteral("title"), QStringLiteral("Pilot")},
                                                 {QStringLiteral("episode_number"), 1},
                                                 {QStringLiteral("status"), QStringLiteral("available")}};
    }

    void seasonsAndEpisodesFollowTheSeriesOwner()
    {
        QFETCH(QString, collection);
        QFETCH(QJsonObject, fields);
        const auto a = m_backend->createUser(QStringLiteral("a"));
        const auto b = m_backend->createUser(QStringLiteral("b"));
        auto clientA = m_backend->signIn(a);
        auto clientB = m_backend->signIn(b);
        const auto series = await(clientA->collection(QStringLiteral("media"))
                                      .create(ownedBy(a.id, {{QStringLiteral("title"), QStringLiteral("Show")},
                                                             {QStringLiteral("type"), QStringLiteral("serie")}})));
        fields.insert(QStringLiteral("series"), series.id());

        QCOMPARE(statusOf(clientB->collection(collection).create(fields)), 400);
        const auto record = await(clientA->collection(collection).create(fields));
        QCOMPARE(await(clientB->collection(collection).getList(1, 50)).totalItems, 0);
        QCOMPARE(statusOf(clientB->collection(collection).getOne(record.id())), 404);
        QCOMPARE(statusOf(clientB->collection(collection).update(record.id(), QJsonObject{{QStringLiteral("title"), QStringLiteral("x")}})), 404);
        QCOMPARE(await(clientA->collection(collection).getList(1, 50)).totalItems, 1);
    }

    void sharedTorrentRows()
    {
        const auto a = m_backend->createUser(QStringLiteral("a"));
        const auto b = m_backend->createUser(QStringLiteral("b"));
        auto clientA = m_backend->signIn(a);
        auto clientB = m_backend->signIn(b);
        const QJsonObject row{{QStringLiteral("info_hash"), QStringLiteral("0123456789abcdef0123456789abcdef01234567")},
                              {QStringLiteral("shared_status"), QStringLiteral("processing")},
                              {QStringLiteral("first_uploader"), a.id},
                              {QStringLiteral("usage_count"), 1}};
        const auto created = await(clientA->collection(QStringLiteral("torrent_hashes")).create(row));

        // Every signed-in user reads and updates the shared row; nobody deletes it.
        QCOMPARE(await(clientB->collection(QStringLiteral("torrent_hashes")).getOne(created.id())).id(), created.id());
        const auto updated = await(clientB->collection(QStringLiteral("torrent_hashes"))
                                       .update(created.id(), QJsonObject{{QStringLiteral("usage_count"), 2}}));
        QCOMPARE(updated.getIntValue(QStringLiteral("usage_count")), 2);
        const int deleteStatusA = statusOf(clientA->collection(QStringLiteral("torrent_hashes")).remove(created.id()));
        const int deleteStatusB = statusOf(clientB->collection(QStringLiteral("torrent_hashes")).remove(created.id()));
        QVERIFY2(deleteStatusA == 403 || deleteStatusA == 404, qPrintable(QString::number(deleteStatusA)));
        QVERIFY2(deleteStatusB == 403 || deleteStatusB == 404, qPrintable(QString::number(deleteStatusB)));
        QCOMPARE(await(clientA->collection(QStringLiteral("torrent_hashes")).getOne(created.id())).id(), created.id());

        auto anonymous = m_backend->anonymousClient();
        QCOMPARE(statusOf(anonymous->collection(QStringLiteral("torrent_hashes")).create(row)), 400);
    }

    void versionsAreReadOnlyForUsers()
    {
        const QJsonObject version{{QStringLiteral("version_number"), QStringLiteral("1.2.0")},
                                  {QStringLiteral("platform"), QStringLiteral("windows")},
                                  {QStringLiteral("build_type"), QStringLiteral("desktop")},
                                  {QStringLiteral("is_available"), true},
                                  {QStringLiteral("build_number"), QStringLiteral("12")}};
        const auto published = await(m_backend->admin().collection(QStringLiteral("versions")).create(version));

        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        auto anonymous = m_backend->anonymousClient();
        QCOMPARE(statusOf(client->collection(QStringLiteral("versions")).create(version)), 403);
        const int updateStatus = statusOf(client->collection(QStringLiteral("versions")).update(published.id(), QJsonObject{{QStringLiteral("is_critical"), true}}));
        QVERIFY2(updateStatus == 403 || updateStatus == 404, qPrintable(QString::number(updateStatus)));
        const int deleteStatus = statusOf(client->collection(QStringLiteral("versions")).remove(published.id()));
        QVERIFY2(deleteStatus == 403 || deleteStatus == 404, qPrintable(QString::number(deleteStatus)));

        for (auto *reader : {client.get(), anonymous.get()}) {
            const auto read = await(reader->collection(QStringLiteral("versions")).getOne(published.id()));
            QCOMPARE(read.getStringValue(QStringLiteral("build_number")), QStringLiteral("12"));
            QCOMPARE(read.getBoolValue(QStringLiteral("is_critical")), false);
        }
    }

    void storedTorrentFileNeedsNoToken()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        const QByteArray torrent = "d4:infod4:name4:teste";
        const auto media = await(client->collection(QStringLiteral("media"))
                                     .create(ownedBy(user.id, {{QStringLiteral("title"), QStringLiteral("Shared")}}),
                                             {FilePart{QStringLiteral("torrent_file"), QStringLiteral("shared.torrent"), torrent}}));
        const QUrl url = client->fileUrl(QStringLiteral("media"), media.id(), media.getStringValue(QStringLiteral("torrent_file")));

        QNetworkAccessManager network; // no token: a plain GET, as the debrid services make it
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), torrent);
    }

    void shortPasswordsAreRefused()
    {
        auto anonymous = m_backend->anonymousClient();
        const auto make = [&](const QString &password) {
            const QString email = TestSupport::uniqueName(QStringLiteral("pw")).toLower() + QStringLiteral("@zerlith.test");
            return anonymous->collection(QStringLiteral("users"))
                .create(QJsonObject{{QStringLiteral("email"), email},
                                    {QStringLiteral("password"), password},
                                    {QStringLiteral("passwordConfirm"), password},
                                    {QStringLiteral("name"), QStringLiteral("N")}});
        };
        QCOMPARE(statusOf(make(QStringLiteral("12345"))), 400);
        QCOMPARE(statusOf(make(QStringLiteral("123456"))), 200);
    }
};

QTEST_GUILESS_MAIN(BackendRulesTest)
#include "backend_rules_test.moc"
