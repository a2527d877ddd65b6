/*
 * Checks the access rules of a PocketBase backend that a fixture starts. Signed-in and anonymous
 * clients try to read, create, change and delete records in the media, settings, seasons,
 * episodes, torrent_hashes, versions and users collections, and each attempt's HTTP status is
 * compared with the expected one. Most cases then read the record back as administrator to show
 * that a refused request stored nothing. twoLibraries builds a fresh set of records for each data
 * row and names them with placeholders such as "@mine"; TwoLibraries::body swaps those names for
 * ids in a case's JSON text, and addSharedRows adds shared torrent rows to the same map. sendAsA
 * bypasses the client to send hand-made JSON or multipart bodies. initTestCase must start the
 * backend before any test runs, and cleanupTestCase stops it.
 */
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "services/pocketbase/pb_filter.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <algorithm>
#include <optional>

using TestSupport::await;

namespace {

// The status a request ended with: 200-range on success, the server's refusal otherwise.
template<typename T>
int statusOf(QCoro::Task<T> &&task)
{
    // The task runs to its end. A ClientException is turned into its status; any other exception
    // passes through and fails the test.
    try {
        await(std::move(task));
        // Any success is reported as 200 whatever code the server sent, so tests only ever compare
        // a success against 200.
        return 200;
    } catch (const ClientException &e) {
        return e.status();
    }
}

// A's and B's records for the relation tests, by the names the cases use ("@mine", ...).
struct TwoLibraries {
    // Maps each placeholder ("@me", "@mine", "@myHash", ...) to a record id, a user id or a hash
    // string.
    QMap<QString, QString> ids;
    // These borrow the clients owned by BackendRulesTest. They stay valid until twoLibraries signs
    // the users in again for the next test function.
    PocketBaseClient *clientA = nullptr;
    PocketBaseClient *clientB = nullptr;

    // The case's body with every name replaced by its id.
    QJsonObject body(QString json) const
    {
        // the longest names first, so "@mine" does not eat into "@mine2"
        QStringList names = ids.keys();
        // Sorting by length, longest first, puts "@mySeason2" before "@mySeason". If "@mySeason"
        // were replaced first, "@mySeason2" would become the season's id followed by "2", which
        // names no record.
        std::sort(names.begin(), names.end(), [](const QString &l, const QString &r) { return l.size() > r.size(); });
        for (const auto &name : names)
            json.replace(name, ids.value(name));
        // Text that does not parse gives an empty object, and forgedRequestsStoreNothing rejects
        // an empty object before it sends anything.
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
};

} // namespace

// Holds one backend for the whole run. Users and clients are remembered per test function, and a
// network manager is kept for the raw requests that sendAsA sends.
class BackendRulesTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and destroyed in cleanupTestCase. Every other method dereferences
    // it, so it must be set first.
    std::unique_ptr<PocketBaseFixture> m_backend;
    // The name of the test function for which m_userA and m_userB were made. It starts empty, so
    // the first call of twoLibraries always creates the users.
    QString m_usersFor;
    PocketBaseFixture::TestUser m_userA;
    PocketBaseFixture::TestUser m_userB;
    // These own the signed-in clients. TwoLibraries only holds raw pointers to them, and sendAsA
    // reads A's token from m_clientA.
    std::unique_ptr<PocketBaseClient> m_clientA;
    std::unique_ptr<PocketBaseClient> m_clientB;
    // Used only by sendAsA, so that requests can carry bodies the client would never build.
    QNetworkAccessManager m_network;

    // The fields are taken by value, so the caller's object is untouched. An "owner" already
    // present in the fields is overwritten.
    static QJsonObject ownedBy(const QString &owner, QJsonObject fields)
    {
        fields.insert(QStringLiteral("owner"), owner);
        return fields;
    }

    // A owns the series @mine and @mine2, the seasons @mySeason and @mySeason2 (both of @mine),
    // the episode @myEpisode (of @mine, in @mySeason), the film @myFilm and its settings
    // @mySettings; B owns the series @theirs and its season @theirSeason.
    // The two users are made and signed in once per test function (both are slow); the records
    // are made afresh for every row.
    TwoLibraries twoLibraries()
    {
        // Rows of the same test function share the two users. A new function name creates both
        // users again and signs them in again.
        if (m_usersFor != QLatin1String(QTest::currentTestFunction())) {
            m_usersFor = QLatin1String(QTest::currentTestFunction());
            m_userA = m_backend->createUser(QStringLiteral("a"));
            m_userB = m_backend->createUser(QStringLiteral("b"));
            m_clientA = m_backend->signIn(m_userA);
            m_clientB = m_backend->signIn(m_userB);
        }
        // These are references to the members. The ids read from them below are the ids of the
        // users made for this test function.
        const auto &a = m_userA;
        const auto &b = m_userB;
        TwoLibraries l;
        // The user ids get placeholders too, so a case can name an owner as "@me" or "@them".
        l.ids.insert(QStringLiteral("@me"), a.id);
        l.ids.insert(QStringLiteral("@them"), b.id);
        l.clientA = m_clientA.get();
        l.clientB = m_clientB.get();
        // the one settings record of A
        ListOptions byOwner;
        // pbFilter binds A's id to the {:o} parameter rather than pasting it into the filter text.
        byOwner.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), a.id}});
        // A may hold only one settings record (see oneSettingsRecordPerUser). The settings made by
        // an earlier row of the same function are deleted here, or the create of @mySettings below
        // would be refused from the second row on.
        for (const auto &old :
            await(m_backend->admin().collection(QStringLiteral("settings")).getFullList(500, byOwner)))
            await(m_backend->admin().collection(QStringLiteral("settings")).remove(old.id()));
        // Creates the record as the given client and returns its id. A refusal throws out of await
        // and ends the row, so every record listed in the comment above exists once this returns.
        const auto make = [](PocketBaseClient &client, const QString &collection, const QJsonObject &fields) {
            return await(client.collection(collection).create(fields)).id();
        };
        const QJsonObject serie{
            {QStringLiteral("title"), QStringLiteral("Show")}, {QStringLiteral("type"), QStringLiteral("serie")}};
        // A has two series, so a row can move a season or an episode between its own series and
        // expect success.
        l.ids.insert(QStringLiteral("@mine"), make(*l.clientA, QStringLiteral("media"), ownedBy(a.id, serie)));
        l.ids.insert(QStringLiteral("@mine2"), make(*l.clientA, QStringLiteral("media"), ownedBy(a.id, serie)));
        l.ids.insert(QStringLiteral("@theirs"), make(*l.clientB, QStringLiteral("media"), ownedBy(b.id, serie)));
        // The film has no type field, unlike the series above.
        l.ids.insert(QStringLiteral("@myFilm"),
            make(*l.clientA, QStringLiteral("media"),
                ownedBy(a.id, {{QStringLiteral("title"), QStringLiteral("Film")}})));
        l.ids.insert(QStringLiteral("@mySettings"),
            make(*l.clientA, QStringLiteral("settings"),
                ownedBy(a.id, {{QStringLiteral("language"), QStringLiteral("fr")}})));
        // Builds a season body for the given series. Every season here is season number 1.
        const auto season = [](const QString &series) {
            return QJsonObject{{QStringLiteral("series"), series}, {QStringLiteral("season_number"), 1}};
        };
        // Both of A's seasons belong to @mine, so an episode of @mine can move from one to the
        // other.
        l.ids.insert(QStringLiteral("@mySeason"),
            make(*l.clientA, QStringLiteral("seasons"), season(l.ids.value(QStringLiteral("@mine")))));
        l.ids.insert(QStringLiteral("@mySeason2"),
            make(*l.clientA, QStringLiteral("seasons"), season(l.ids.value(QStringLiteral("@mine")))));
        // B makes the only season of @theirs. relationListsOnCreate relies on @theirs having
        // exactly this one season.
        l.ids.insert(QStringLiteral("@theirSeason"),
            make(*l.clientB, QStringLiteral("seasons"), season(l.ids.value(QStringLiteral("@theirs")))));
        // The episode names both its series and its season. Both belong to A.
        l.ids.insert(QStringLiteral("@myEpisode"),
            make(*l.clientA, QStringLiteral("episodes"),
                QJsonObject{{QStringLiteral("series"), l.ids.value(QStringLiteral("@mine"))},
                    {QStringLiteral("season"), l.ids.value(QStringLiteral("@mySeason"))},
                    {QStringLiteral("episode_number"), 1}}));
        // The map is returned by value, so each row gets its own copy of the ids.
        return l;
    }

    // A's and B's shared rows, @myRow and @theirRow: "processing", counted once, with a file;
    // @myHash is the hash of A's row, @newHash one that no row has.
    void addSharedRows(TwoLibraries &l)
    {
        // Creates a shared row as the given client, with first_uploader set to the maker's own id
        // and a torrent file attached. Without that file the row would carry no stored file.
        const auto make = [](PocketBaseClient *client, const QString &maker, const QString &hash) {
            const QJsonObject row{{QStringLiteral("info_hash"), hash},
                {QStringLiteral("shared_status"), QStringLiteral("processing")},
                {QStringLiteral("first_uploader"), maker}, {QStringLiteral("usage_count"), 1}};
            return await(client->collection(QStringLiteral("torrent_hashes"))
                             .create(row,
                                 {FilePart{QStringLiteral("original_torrent_file"), QStringLiteral("x.torrent"),
                                     torrentFile()}}))
                .id();
        };
        // A unique, lower-cased name gives each row its own hash, so rows from earlier runs never
        // collide with it.
        const QString myHash = TestSupport::uniqueName(QStringLiteral("aa")).toLower();
        l.ids.insert(QStringLiteral("@myHash"), myHash);
        // @newHash is given to no row, so the forged creates can use it without hitting a hash
        // that is already taken.
        l.ids.insert(QStringLiteral("@newHash"), TestSupport::uniqueName(QStringLiteral("bb")).toLower());
        // A's row is made by A with A's id. B's row, below, gets a third unique hash.
        l.ids.insert(QStringLiteral("@myRow"), make(l.clientA, l.ids.value(QStringLiteral("@me")), myHash));
        l.ids.insert(QStringLiteral("@theirRow"),
            make(l.clientB, l.ids.value(QStringLiteral("@them")),
                TestSupport::uniqueName(QStringLiteral("cc")).toLower()));
    }

    // Sends `fields` as the body of a request of A's: JSON as it is, or a multipart form in
    // which each member is a field (a list gives the field once per value) and "@jsonPayload"
    // a JSON part (a list of objects gives one part each). Answers the HTTP status.
    int sendAsA(const QByteArray &method, const QString &path, bool multipart, const QJsonObject &fields)
    {
        // path is appended to the fixture's base URL as given, so it must start with "/".
        QNetworkRequest request(QUrl(m_backend->baseUrl().toString() + path));
        // The token is sent as the bare header value, in the same form the clients use.
        request.setRawHeader("Authorization", m_clientA->authStore().token().toUtf8());
        QNetworkReply *reply = nullptr;
        if (multipart) {
            // The multipart object is created on the heap. Once the request is sent it is
            // reparented to the reply, so it is freed when the reply is freed.
            auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            // Turns one JSON value into the body of a form part.
            const auto text = [](const QJsonValue &value) {
                if (value.isString())
                    return value.toString().toUtf8();
                if (value.isObject())
                    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
                // a number, a bool or a list, as JSON text
                return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
            };
            for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
                // A list becomes one part per value, in list order. {"owner":["@me","@them"]}
                // sends two "owner" parts, and a list of objects under "@jsonPayload" sends one
                // JSON part per object.
                const QJsonArray values = it->isArray() ? it->toArray() : QJsonArray{*it};
                for (const QJsonValue &value : values) {
                    QHttpPart part;
                    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
                    part.setBody(text(value));
                    parts->append(part);
                }
            }
            // sendCustomRequest lets the same code send POST for creates and PATCH for updates.
            reply = m_network.sendCustomRequest(request, method, parts);
            // The reply now owns the parts, so they are deleted with it.
            parts->setParent(reply);
        } else {
            // The JSON branch sends the object exactly as it was built. Lists, numbers and objects
            // reach the server with their JSON types intact.
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            reply = m_network.sendCustomRequest(request, method, QJsonDocument(fields).toJson(QJsonDocument::Compact));
        }
        // The reply is deleted on every return path, including the timeout below.
        std::unique_ptr<QNetworkReply> owned(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply can already be finished before the spy is connected, so isFinished is checked
        // first. A timeout after 15 seconds returns 0, which no caller accepts as a status.
        if (!reply->isFinished() && !finished.wait(15000))
            return 0;
        // The status attribute is missing when no HTTP answer arrived, and toInt then gives 0.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // What the administrator reads of a record, or of the whole collection, without the time of
    // the last change.
    QJsonObject storedAsAdmin(const QString &collection, const QString &id)
    {
        // Holds the whole collection, keyed by record id, when no id is given.
        QJsonObject all;
        // "updated" is removed, so the snapshots taken before and after a refused request are
        // compared without that timestamp.
        const auto strip = [](QJsonObject data) {
            data.remove(QStringLiteral("updated"));
            return data;
        };
        // With an id, only that record is returned. An empty id means a create, and then the whole
        // collection is read, so any record that a create slipped in changes the snapshot.
        if (!id.isEmpty())
            return strip(await(m_backend->admin().collection(collection).getOne(id)).data());
        // getFullList is called without a filter, so every record of the collection is keyed by
        // its id.
        for (const auto &record : await(m_backend->admin().collection(collection).getFullList()))
            all.insert(record.id(), strip(record.data()));
        return all;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the backend does not start, QVERIFY2 fails here and prints the fixture's error.
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
    }

    void cleanupTestCase() { m_backend.reset(); }

    void ownerOnlyCollections_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("media") << QStringLiteral("media")
                               << QJsonObject{{QStringLiteral("title"), QStringLiteral("Alien")}};
        // The settings row carries an API key, so the test also shows that B cannot read another
        // user's key.
        QTest::newRow("settings") << QStringLiteral("settings")
                                  << QJsonObject{{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                                         {QStringLiteral("debrid_api_key"), QStringLiteral("key-of-a")}};
    }

    void ownerOnlyCollections()
    {
        QFETCH(QString, collection);
        QFETCH(QJsonObject, fields);
        // This test makes its own users for every row instead of calling twoLibraries, so B's
        // lists start empty.
        const auto a = m_backend->createUser(QStringLiteral("a"));
        const auto b = m_backend->createUser(QStringLiteral("b"));
        auto clientA = m_backend->signIn(a);
        auto clientB = m_backend->signIn(b);
        const auto record = await(clientA->collection(collection).create(ownedBy(a.id, fields)));

        // B sees none of A's records, by list or by id, and cannot change them.
        const auto listed = await(clientB->collection(collection).getList(1, 50));
        // B's unfiltered list must be empty, because A's record is the only one B could otherwise
        // see.
        QCOMPARE(listed.totalItems, 0);
        ListOptions byOwner;
        byOwner.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), a.id}});
        // B's list is still empty even when B filters on A's id.
        QCOMPARE(await(clientB->collection(collection).getList(1, 50, byOwner)).totalItems, 0);
        // B gets the same 404 for A's record as for an id that does not exist.
        QCOMPARE(statusOf(clientB->collection(collection).getOne(record.id())), 404);
        // An attempt to hand the record to B is refused as if the record were missing.
        QCOMPARE(
            statusOf(clientB->collection(collection).update(record.id(), QJsonObject{{QStringLiteral("owner"), b.id}})),
            404);
        QCOMPARE(statusOf(clientB->collection(collection).remove(record.id())), 404);

        // Nobody creates a record in someone else's name, nor signed out.
        QCOMPARE(statusOf(clientB->collection(collection).create(ownedBy(a.id, fields))), 400);
        auto anonymous = m_backend->anonymousClient();
        // With nobody signed in, a create is refused and a list returns nothing.
        QCOMPARE(statusOf(anonymous->collection(collection).create(ownedBy(a.id, fields))), 400);
        QCOMPARE(await(anonymous->collection(collection).getList(1, 50)).totalItems, 0);

        // A still reads and changes its own record.
        const auto own = await(clientA->collection(collection).getOne(record.id()));
        QCOMPARE(own.id(), record.id());
        // The record is updated with the same fields it was created with, which shows that the
        // owner still has write access.
        QCOMPARE(statusOf(clientA->collection(collection).update(record.id(), fields)), 200);
    }

    void oneSettingsRecordPerUser()
    {
        // Called without a name, unlike the users in the other tests.
        const auto a = m_backend->createUser();
        auto client = m_backend->signIn(a);
        const QJsonObject fields{{QStringLiteral("language"), QStringLiteral("fr")}};
        QCOMPARE(statusOf(client->collection(QStringLiteral("settings")).create(ownedBy(a.id, fields))), 200);
        // The first create succeeds and the second is refused with 400, so each user can have at
        // most one settings record.
        QCOMPARE(statusOf(client->collection(QStringLiteral("settings")).create(ownedBy(a.id, fields))), 400);
    }

    void seasonsAndEpisodesFollowTheSeriesOwner_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("seasons") << QStringLiteral("seasons")
                                 << QJsonObject{{QStringLiteral("title"), QStringLiteral("Saison 1")},
                                        {QStringLiteral("season_number"), 1}};
        QTest::newRow("episodes") << QStringLiteral("episodes")
                                  << QJsonObject{{QStringLiteral("title"), QStringLiteral("Pilot")},
                                         {QStringLiteral("episode_number"), 1},
                                         {QStringLiteral("status"), QStringLiteral("available")}};
    }

    // Seasons and episodes carry no owner of their own. Access to them is decided by the media
    // record they point to through "series".
    void seasonsAndEpisodesFollowTheSeriesOwner()
    {
        QFETCH(QString, collection);
        QFETCH(QJsonObject, fields);
        const auto a = m_backend->createUser(QStringLiteral("a"));
        const auto b = m_backend->createUser(QStringLiteral("b"));
        auto clientA = m_backend->signIn(a);
        auto clientB = m_backend->signIn(b);
        const auto series = await(clientA->collection(QStringLiteral("media"))
                                      .create(ownedBy(a.id,
                                          {{QStringLiteral("title"), QStringLiteral("Show")},
                                              {QStringLiteral("type"), QStringLiteral("serie")}})));
        // Both the create by B and the create by A send this same body, which points at A's
        // series.
        fields.insert(QStringLiteral("series"), series.id());

        // B cannot attach a season or an episode to A's series.
        QCOMPARE(statusOf(clientB->collection(collection).create(fields)), 400);
        const auto record = await(clientA->collection(collection).create(fields));
        QCOMPARE(await(clientB->collection(collection).getList(1, 50)).totalItems, 0);
        QCOMPARE(statusOf(clientB->collection(collection).getOne(record.id())), 404);
        QCOMPARE(statusOf(clientB->collection(collection)
                              .update(record.id(), QJsonObject{{QStringLiteral("title"), QStringLiteral("x")}})),
            404);
        // Exactly one record is expected, because the users are new for every row.
        QCOMPARE(await(clientA->collection(collection).getList(1, 50)).totalItems, 1);
    }

    // A relation may be sent as a list; the backend keeps its last value. The rules must judge
    // the value that is stored, not any value of the list.
    void relationListsCannotMoveRecords_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        // A placeholder is resolved through the ids map; any other text, such as "", is compared
        // as it stands.
        QTest::addColumn<QString>("stored"); // the field's value afterwards

        // Adds one data row. All the text columns are converted from Latin-1 literals.
        const auto row = [](const char *name, const char *collection, const char *record, const char *body, int status,
                             const char *field, const char *stored) {
            QTest::newRow(name) << QString::fromLatin1(collection) << QString::fromLatin1(record)
                                << QString::fromLatin1(body) << status << QString::fromLatin1(field)
                                << QString::fromLatin1(stored);
        };
        // On update, any list is refused with 404, even one whose last value is A's own series,
        // and the stored value stays @mine.
        row("season: series list ending in theirs", "seasons", "@mySeason", "{\"series\":[\"@mine\",\"@theirs\"]}", 404,
            "series", "@mine");
        row("season: series list ending in mine", "seasons", "@mySeason", "{\"series\":[\"@theirs\",\"@mine\"]}", 404,
            "series", "@mine");
        // The list is sent as a string that holds JSON text, not as a JSON array, and it is
        // refused in the same way.
        row("season: series list as JSON text", "seasons", "@mySeason",
            "{\"series\":\"[\\\"@mine\\\",\\\"@theirs\\\"]\"}", 404, "series", "@mine");
        row("season: to another own series", "seasons", "@mySeason", "{\"series\":\"@mine2\"}", 200, "series",
            "@mine2");
        // A list of a single own series is accepted and stored as that series.
        row("season: a list of one own series", "seasons", "@mySeason", "{\"series\":[\"@mine2\"]}", 200, "series",
            "@mine2");
        // An update that does not send the relation leaves it as it was.
        row("season: no relation sent", "seasons", "@mySeason", "{\"title\":\"Saison 1\"}", 200, "series", "@mine");
        row("episode: series list ending in theirs", "episodes", "@myEpisode", "{\"series\":[\"@mine\",\"@theirs\"]}",
            404, "series", "@mine");
        row("episode: series list ending in mine", "episodes", "@myEpisode", "{\"series\":[\"@theirs\",\"@mine\"]}",
            404, "series", "@mine");
        row("episode: season list ending in theirs", "episodes", "@myEpisode",
            "{\"season\":[\"@mySeason\",\"@theirSeason\"]}", 404, "season", "@mySeason");
        row("episode: season list as JSON text", "episodes", "@myEpisode",
            "{\"season\":\"[\\\"@mySeason\\\",\\\"@theirSeason\\\"]\"}", 404, "season", "@mySeason");
        row("episode: to another own season", "episodes", "@myEpisode", "{\"season\":\"@mySeason2\"}", 200, "season",
            "@mySeason2");
        row("episode: a list of one own season", "episodes", "@myEpisode", "{\"season\":[\"@mySeason2\"]}", 200,
            "season", "@mySeason2");
        // An empty string clears the season. The expected stored value "" has no entry in the ids
        // map, so it is compared literally.
        row("episode: season cleared", "episodes", "@myEpisode", "{\"season\":\"\"}", 200, "season", "");
        // The season is cleared in the same request because @mySeason belongs to @mine, the series
        // the episode is leaving.
        row("episode: to another own series", "episodes", "@myEpisode", "{\"series\":\"@mine2\",\"season\":\"\"}", 200,
            "series", "@mine2");
        row("film: owner list ending in theirs", "media", "@myFilm", "{\"owner\":[\"@me\",\"@them\"]}", 404, "owner",
            "@me");
        row("film: owner list ending in mine", "media", "@myFilm", "{\"owner\":[\"@them\",\"@me\"]}", 404, "owner",
            "@me");
        // Sending the current owner again, together with another field, is accepted.
        row("film: own owner sent again", "media", "@myFilm", "{\"owner\":\"@me\",\"title\":\"Alien\"}", 200, "owner",
            "@me");
        row("settings: owner list ending in theirs", "settings", "@mySettings", "{\"owner\":[\"@me\",\"@them\"]}", 404,
            "owner", "@me");
        row("settings: own owner sent again", "settings", "@mySettings", "{\"owner\":\"@me\",\"language\":\"en\"}", 200,
            "owner", "@me");
    }

    void relationListsCannotMoveRecords()
    {
        QFETCH(QString, collection);
        QFETCH(QString, record);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        // Each row starts from fresh records, so an earlier row that moved a record leaves no
        // trace.
        const auto l = twoLibraries();
        const QString id = l.ids.value(record);
        // statusOf turns a refusal into its status, so a refused update still lets the row check
        // what was stored.
        QCOMPARE(statusOf(l.clientA->collection(collection).update(id, l.body(body))), status);
        // The record is read as administrator, so a record that A can no longer see is still
        // checked.
        const auto after = await(m_backend->admin().collection(collection).getOne(id));
        // value(stored, stored) gives the id for a placeholder and the text itself otherwise. The
        // row "episode: season cleared" compares the stored value with "".
        QCOMPARE(after.getStringValue(field), l.ids.value(stored, stored));
    }

    // Creation is judged on the record as it would be stored, so a list is judged by its last value.
    void relationListsOnCreate_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        const auto row = [](const char *name, const char *collection, const char *body, int status, const char *field,
                             const char *stored) {
            QTest::newRow(name) << QString::fromLatin1(collection) << QString::fromLatin1(body) << status
                                << QString::fromLatin1(field) << QString::fromLatin1(stored);
        };
        // On create, the last value decides. A list ending in B's series is refused with 400, and
        // a list ending in A's series is stored as A's series. Refused rows leave field and stored
        // empty because no record is returned.
        row("season: series list ending in theirs", "seasons", "{\"series\":[\"@mine\",\"@theirs\"]}", 400, "", "");
        row("season: series list ending in mine", "seasons", "{\"series\":[\"@theirs\",\"@mine\"]}", 200, "series",
            "@mine");
        row("episode: series list ending in theirs", "episodes", "{\"series\":[\"@mine\",\"@theirs\"]}", 400, "", "");
        row("episode: season list ending in theirs", "episodes",
            "{\"series\":\"@mine\",\"season\":[\"@mySeason\",\"@theirSeason\"]}", 400, "", "");
        row("episode: season list ending in mine", "episodes",
            "{\"series\":\"@mine\",\"season\":[\"@theirSeason\",\"@mySeason\"]}", 200, "season", "@mySeason");
        row("media: owner list ending in theirs", "media", "{\"title\":\"x\",\"owner\":[\"@me\",\"@them\"]}", 400, "",
            "");
        row("media: owner list ending in mine", "media", "{\"title\":\"x\",\"owner\":[\"@them\",\"@me\"]}", 200,
            "owner", "@me");
        row("settings: owner list ending in theirs", "settings", "{\"owner\":[\"@me\",\"@them\"]}", 400, "", "");
    }

    // Creates the record with a body in which the relation is a list, then checks the status, the
    // stored value, and that nothing landed under B's series or season.
    void relationListsOnCreate()
    {
        QFETCH(QString, collection);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        auto l = twoLibraries();
        // Without removing @mySettings, every settings create would fail as a second record of A,
        // whatever the rule says about the owner list.
        if (collection == QLatin1String("settings")) // one settings record per user: make room
            await(l.clientA->collection(collection).remove(l.ids.value(QStringLiteral("@mySettings"))));
        std::optional<RecordModel> created;
        // Starts at 200, the same number statusOf reports for a success.
        int got = 200;
        try {
            created = await(l.clientA->collection(collection).create(l.body(body)));
        } catch (const ClientException &e) {
            got = e.status();
        }
        QCOMPARE(got, status);
        // A record comes back only when the create succeeded. Refused rows skip this comparison.
        if (created)
            QCOMPARE(created->getStringValue(field), l.ids.value(stored));
        // Nothing landed in B's library.
        ListOptions inTheirs;
        // A filter on B's series, used for the seasons and episodes collections.
        inTheirs.filter = pbFilter(
            QStringLiteral("series = {:s}"), {{QStringLiteral("s"), l.ids.value(QStringLiteral("@theirs"))}});
        // twoLibraries gives @theirs exactly one season (@theirSeason) and no episodes. So a count
        // of 1 for seasons, or 0 for episodes, means this row added nothing there.
        if (collection == QLatin1String("seasons") || collection == QLatin1String("episodes"))
            QCOMPARE(await(m_backend->admin().collection(collection).getFullList(500, inTheirs)).size(),
                collection == QLatin1String("seasons") ? 1 : 0);
        ListOptions inSeason;
        inSeason.filter = pbFilter(
            QStringLiteral("season = {:s}"), {{QStringLiteral("s"), l.ids.value(QStringLiteral("@theirSeason"))}});
        // This check runs for every collection. No episode may point at B's season.
        QCOMPARE(await(m_backend->admin().collection(QStringLiteral("episodes")).getFullList(500, inSeason)).size(), 0);
    }

    // A torrent that the server's type detection calls one (it starts with its tracker).
    static QByteArray torrentFile()
    {
        // A bencoded dictionary with an announce URL and an info dictionary.
        return QByteArray("d8:announce22:udp://tracker.test:13374:infod6:lengthi5e4:name5:a.mkv12:piece lengthi16384e"
                          "6:pieces20:")
            + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14", 20) + "ee";
    }

    // Who may do what to a shared row: A made it, B is any other signed-in user.
    void sharedTorrentRowRules_data()
    {
        // Selects which client sends the update: A, who made the row, or B, who did not.
        QTest::addColumn<QString>("who"); // "A", "B"
        // Single quotes are swapped for double quotes before the text is parsed.
        QTest::addColumn<QString>("change"); // JSON of the update; @them stands for B's id
        QTest::addColumn<bool>("allowed");
        // B may only raise the count. Every other change by B is expected to be refused.
        QTest::newRow("B raises the count") << "B"
                                            << "{'usage_count':2}" << true;
        QTest::newRow("B raises the count by a lot") << "B"
                                                     << "{'usage_count':2147483647}" << true;
        // The "+" modifier adds to the stored count. Starting from 1, the stored result is 2.
        QTest::newRow("B raises the count with +") << "B"
                                                   << "{'usage_count+':1}" << true;
        QTest::newRow("B lowers the count") << "B"
                                            << "{'usage_count':0}" << false;
        QTest::newRow("B lowers the count with -") << "B"
                                                   << "{'usage_count-':1}" << false;
        // Sending the same count again is not a raise, so it is refused.
        QTest::newRow("B keeps the count") << "B"
                                           << "{'usage_count':1}" << false;
        QTest::newRow("B sets the status") << "B"
                                           << "{'shared_status':'error'}" << false;
        QTest::newRow("B sets the link") << "B"
                                         << "{'shared_debrid_service_id':'https://evil.example/f/x'}" << false;
        QTest::newRow("B names the file") << "B"
                                          << "{'shared_file_name':'Other.S01E01.mkv'}" << false;
        // A raise combined with any other field is refused as a whole.
        QTest::newRow("B sets a link with the count")
            << "B"
            << "{'usage_count':2,'shared_status':'ready','shared_debrid_service_id':'https://x/f/1'}" << false;
        QTest::newRow("B relabels the hash") << "B"
                                             << "{'info_hash':'ffffffffffffffffffffffffffffffffffffffff'}" << false;
        QTest::newRow("B takes the row over") << "B"
                                              << "{'first_uploader':'@them'}" << false;
        // Clearing the file with null is refused, as is removing it by name with the "-" modifier
        // below.
        QTest::newRow("B clears the file") << "B"
                                           << "{'original_torrent_file':null}" << false;
        QTest::newRow("B removes the file") << "B"
                                            << "{'original_torrent_file-':['x.torrent']}" << false;
        // The maker may set the state, the link and the file name together.
        QTest::newRow("A sets the state") << "A"
                                          << "{'shared_status':'ready','shared_debrid_service_id':'https://x/f/1',"
                                             "'shared_file_name':'a.mkv'}"
                                          << true;
        QTest::newRow("A raises the count") << "A"
                                            << "{'usage_count':2}" << true;
        // Even the maker cannot lower the count, change the hash, give the row away, or clear the
        // file.
        QTest::newRow("A lowers the count") << "A"
                                            << "{'usage_count':0}" << false;
        QTest::newRow("A relabels the hash") << "A"
                                             << "{'info_hash':'ffffffffffffffffffffffffffffffffffffffff'}" << false;
        QTest::newRow("A hands the row to B") << "A"
                                              << "{'first_uploader':'@them'}" << false;
        QTest::newRow("A clears the file") << "A"
                                           << "{'original_torrent_file':''}" << false;
    }

    void sharedTorrentRowRules()
    {
        QFETCH(QString, who);
        QFETCH(QString, change);
        QFETCH(bool, allowed);
        // Only the users and clients of the returned set are used. The row under test is made
        // below with its own hash.
        TwoLibraries l = twoLibraries();
        const QString hash = TestSupport::uniqueName(QStringLiteral("ab")).toLower();
        const QJsonObject row{{QStringLiteral("info_hash"), hash},
            {QStringLiteral("shared_status"), QStringLiteral("processing")},
            {QStringLiteral("first_uploader"), l.ids.value(QStringLiteral("@me"))}, {QStringLiteral("usage_count"), 1}};
        // A creates the row as "processing", counted once and with a file. Every case starts from
        // this state.
        const auto created = await(
            l.clientA->collection(QStringLiteral("torrent_hashes"))
                .create(row,
                    {FilePart{QStringLiteral("original_torrent_file"), QStringLiteral("x.torrent"), torrentFile()}}));
        PocketBaseClient *client = who == QLatin1String("A") ? l.clientA : l.clientB;
        // replace also changes change itself, which is a local copy taken by QFETCH. "@them"
        // becomes B's id.
        const QJsonObject body = l.body(change.replace(QLatin1Char('\''), QLatin1Char('"')));

        // statusOf reports 200 on success. A refusal's status is checked only when the change is
        // not allowed.
        const int status = statusOf(client->collection(QStringLiteral("torrent_hashes")).update(created.id(), body));
        // The row is read as administrator, so what was actually stored is checked rather than the
        // answer to the update.
        const QJsonObject after
            = await(m_backend->admin().collection(QStringLiteral("torrent_hashes")).getOne(created.id())).data();
        if (allowed) {
            QCOMPARE(status, 200);
            // The change is stored, not merely answered: "usage_count+" adds to what was there.
            for (auto field = body.constBegin(); field != body.constEnd(); ++field) {
                QString name = field.key();
                QJsonValue expected = field.value();
                // A field name ending in "+" names an increment. For example, "usage_count+":1 on
                // a row created with a count of 1 expects 2 to be stored.
                if (name.endsWith(QLatin1Char('+'))) {
                    name.chop(1);
                    expected = created.data().value(name).toDouble() + expected.toDouble();
                }
                // Numbers are compared as doubles. The JSON number 2 from the body and the stored
                // count then compare equal whether or not each side holds an integer type.
                if (expected.isDouble())
                    QCOMPARE(after.value(name).toDouble(), expected.toDouble());
                else
                    QCOMPARE(after.value(name), expected);
            }
            return;
        }
        // A refusal may come as 400, 403 or 404. The status is printed when it is anything else.
        QVERIFY2(status == 400 || status == 403 || status == 404, qPrintable(QString::number(status)));
        // Apart from "updated", the row must be identical to the one that was created.
        QJsonObject kept = created.data();
        kept.remove(QStringLiteral("updated"));
        QJsonObject now = after;
        now.remove(QStringLiteral("updated"));
        QCOMPARE(now, kept);
    }

    // Rows are read by every signed-in user, made only in one's own name, deleted by nobody, and
    // their file never changes: a rule does not see files, so no update may carry one.
    void sharedTorrentRowsLifeCycle()
    {
        TwoLibraries l = twoLibraries();
        const QString me = l.ids.value(QStringLiteral("@me"));
        const QString them = l.ids.value(QStringLiteral("@them"));
        const QString hash = TestSupport::uniqueName(QStringLiteral("cd")).toLower();
        // Returns the torrent_hashes collection as seen by the given client.
        auto rowsOf = [&](PocketBaseClient *client) { return client->collection(QStringLiteral("torrent_hashes")); };
        const QJsonObject row{{QStringLiteral("info_hash"), hash},
            {QStringLiteral("shared_status"), QStringLiteral("processing")}, {QStringLiteral("first_uploader"), me},
            {QStringLiteral("usage_count"), 1}};

        // Made in somebody else's name, or without a name, or by nobody signed in: refused.
        QJsonObject inTheirName = row;
        inTheirName.insert(QStringLiteral("first_uploader"), them);
        // A create whose first_uploader is B is refused, and so is a create with no
        // first_uploader.
        QCOMPARE(statusOf(rowsOf(l.clientA).create(inTheirName)), 400);
        QJsonObject nameless = row;
        nameless.remove(QStringLiteral("first_uploader"));
        QCOMPARE(statusOf(rowsOf(l.clientA).create(nameless)), 400);
        auto anonymous = m_backend->anonymousClient();
        // An anonymous create is refused with the same 400.
        QCOMPARE(statusOf(rowsOf(anonymous.get()).create(row)), 400);

        // No row starts ready or failed, nor without a state, even in its maker's own name: B
        // cannot plant a ready link for a hash nobody has processed yet.
        const QString plantedHash = TestSupport::uniqueName(QStringLiteral("ef")).toLower();
        const QJsonObject planted{{QStringLiteral("info_hash"), plantedHash}, {QStringLiteral("first_uploader"), them},
            {QStringLiteral("usage_count"), 1},
            {QStringLiteral("shared_debrid_service_id"), QStringLiteral("https://alldebrid.com/f/Planted")},
            {QStringLiteral("shared_file_name"), QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv")}};
        // The empty string stands for no state at all: *state is zero for it, so shared_status is
        // left out of the body.
        for (const char *state : {"ready", "error", ""}) {
            QJsonObject startingSo = planted;
            if (*state)
                startingSo.insert(QStringLiteral("shared_status"), QLatin1String(state));
            QCOMPARE(statusOf(rowsOf(l.clientB).create(startingSo)), 400);
        }
        ListOptions byHash;
        byHash.filter = pbFilter(QStringLiteral("info_hash = {:h}"), {{QStringLiteral("h"), plantedHash}});
        // After the three refused creates, the administrator finds no row with the planted hash.
        QVERIFY(await(m_backend->admin().collection(QStringLiteral("torrent_hashes")).getFullList(500, byHash)).isEmpty());
        // Started "processing", it is B's own, as the answer shows; B may then make it ready.
        QJsonObject processingRow = planted;
        processingRow.insert(QStringLiteral("shared_status"), QStringLiteral("processing"));
        // The same body with "processing" is accepted, and the answer shows it stored in B's name.
        const auto own = await(rowsOf(l.clientB).create(processingRow));
        QCOMPARE(own.getStringValue(QStringLiteral("shared_status")), QStringLiteral("processing"));
        QCOMPARE(own.getStringValue(QStringLiteral("first_uploader")), them);
        QCOMPARE(own.getStringValue(QStringLiteral("info_hash")), plantedHash);
        // B moves its own row to ready without sending the link again. The link given at creation
        // is kept.
        const auto readied = await(rowsOf(l.clientB).update(own.id(), QJsonObject{{"shared_status", "ready"}}));
        QCOMPARE(readied.getStringValue(QStringLiteral("shared_status")), QStringLiteral("ready"));
        QCOMPARE(readied.getStringValue(QStringLiteral("shared_debrid_service_id")),
            planted.value(QStringLiteral("shared_debrid_service_id")).toString());

        // A's row with a file, used for the file and delete checks that follow.
        const auto created = await(rowsOf(l.clientA).create(
            row, {FilePart{QStringLiteral("original_torrent_file"), QStringLiteral("x.torrent"), torrentFile()}}));
        const QString file = created.getStringValue(QStringLiteral("original_torrent_file"));
        QVERIFY(!file.isEmpty());
        // B can read a row that A made.
        QCOMPARE(await(rowsOf(l.clientB).getOne(created.id())).id(), created.id());

        // No update carries a file, not even the maker's, nor a count that goes with one.
        const FilePart other{QStringLiteral("original_torrent_file"), QStringLiteral("y.torrent"), torrentFile()};
        // An update that carries a file is refused for the maker and for B alike, even with a
        // count change that B could make on its own.
        for (auto *client : {l.clientA, l.clientB}) {
            const int status = statusOf(rowsOf(client).update(created.id(), QJsonObject{{"usage_count", 5}}, {other}));
            QVERIFY2(status == 400 || status == 404, qPrintable(QString::number(status)));
        }
        // The stored file name and the count of 1 are unchanged after both attempts.
        const auto kept = await(m_backend->admin().collection(QStringLiteral("torrent_hashes")).getOne(created.id()));
        QCOMPARE(kept.getStringValue(QStringLiteral("original_torrent_file")), file);
        QCOMPARE(kept.getIntValue(QStringLiteral("usage_count")), 1);

        // Neither user can delete the row, and it can still be read afterwards.
        for (auto *client : {l.clientA, l.clientB}) {
            const int status = statusOf(rowsOf(client).remove(created.id()));
            QVERIFY2(status == 403 || status == 404, qPrintable(QString::number(status)));
        }
        QCOMPARE(await(rowsOf(l.clientA).getOne(created.id())).id(), created.id());
    }

    // Stored torrents are public: only what the server can take for a torrent, within 10 MB, is
    // stored, on a media record as on a shared row.
    void onlyTorrentsAreStored_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        // A png header with a .torrent name. The file name alone does not get it stored.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);
        // An exe header padded with 200 zero bytes.
        QByteArray exe("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0", 16);
        exe += QByteArray(200, '\0');
        // The same dictionary as torrentFile without the announce key. It is still stored.
        const QByteArray trackerless = QByteArray("d4:infod6:lengthi5e4:name5:a.mkv12:piece lengthi16384e6:pieces20:")
            + QByteArray("\xfe\x02\x93\x04\x05\x86\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14", 20) + "ee";
        // A valid torrent followed by 10 MiB of filler, which is over the limit by the torrent's
        // own length.
        QByteArray large = torrentFile();
        large.append(QByteArray(10 * 1024 * 1024, 'x'));
        // The same six cases run against both collections, giving twelve rows.
        for (const char *collection : {"media", "torrent_hashes"}) {
            const QString c = QString::fromLatin1(collection);
            QTest::newRow(qPrintable(c + ": torrent")) << c << torrentFile() << "a.torrent" << true;
            QTest::newRow(qPrintable(c + ": torrent without tracker")) << c << trackerless << "b.torrent" << true;
            QTest::newRow(qPrintable(c + ": png")) << c << png << "poster.torrent" << false;
            QTest::newRow(qPrintable(c + ": exe")) << c << exe << "setup.exe" << false;
            QTest::newRow(qPrintable(c + ": html"))
                << c << QByteArray("<html><body>hi</body></html>") << "x.torrent" << false;
            QTest::newRow(qPrintable(c + ": over 10 MB")) << c << large << "big.torrent" << false;
        }
    }

    void onlyTorrentsAreStored()
    {
        QFETCH(QString, collection);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, stored);
        TwoLibraries l = twoLibraries();
        const QString me = l.ids.value(QStringLiteral("@me"));
        const bool media = collection == QLatin1String("media");
        // A media record owned by A, or a new "processing" shared row in A's name with a unique
        // hash.
        const QJsonObject fields = media
            ? ownedBy(me, {{QStringLiteral("title"), QStringLiteral("Fixture Movie")}})
            : QJsonObject{{QStringLiteral("info_hash"), TestSupport::uniqueName(QStringLiteral("ef")).toLower()},
                {QStringLiteral("shared_status"), QStringLiteral("processing")}, {QStringLiteral("first_uploader"), me},
                {QStringLiteral("usage_count"), 1}};
        // The file field is named torrent_file on media and original_torrent_file on a shared row.
        const QString field = media ? QStringLiteral("torrent_file") : QStringLiteral("original_torrent_file");
        const int status = statusOf(l.clientA->collection(collection).create(fields, {FilePart{field, name, bytes}}));
        // A file that is refused makes the whole create fail with 400. No record is kept without
        // its file.
        QCOMPARE(status, stored ? 200 : 400);
    }

    // Requests that name one value for the rules and store another (a field beside the same field
    // in "@jsonPayload", a field repeated, "field+" beside "field", lists, values of another type)
    // are refused, and nothing is stored: A tries to move its records into B's library, to make
    // records there, and to change the shared rows beyond what the rules allow. PocketBase merges
    // the parts of a form in no fixed order, so each attempt is made 20 times.
    void forgedRequestsStoreNothing_data()
    {
        QTest::addColumn<QString>("collection");
        // An empty placeholder resolves to an empty id, and the request is then a POST to the
        // collection.
        QTest::addColumn<QString>("record"); // "" for a create
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QString>("body"); // JSON, with ' for "

        const auto row
            = [](const char *name, const char *collection, const char *record, bool multipart, const char *body) {
                  QTest::newRow(name) << QString::fromLatin1(collection) << QString::fromLatin1(record) << multipart
                                      << QString::fromLatin1(body);
              };
        // These constants only make each row's transport readable.
        constexpr bool form = true;
        constexpr bool json = false;

        row("media: owner beside @jsonPayload", "media", "@myFilm", form,
            "{'owner':'@me','@jsonPayload':{'owner':'@them'}}");
        // The owner is sent only inside the JSON part of a form.
        row("media: @jsonPayload alone", "media", "@myFilm", form, "{'@jsonPayload':{'owner':'@them'}}");
        row("media: @jsonPayload with a list", "media", "@myFilm", form, "{'@jsonPayload':{'owner':['@me','@them']}}");
        // A list of objects under "@jsonPayload" sends two JSON parts, the second naming B.
        row("media: @jsonPayload twice", "media", "@myFilm", form,
            "{'@jsonPayload':[{'owner':'@me'},{'owner':'@them'}]}");
        row("media: owner repeated", "media", "@myFilm", form, "{'owner':['@me','@them']}");
        // The "+" modifier on a relation, sent next to the plain field in the same form.
        row("media: owner+ beside owner, form", "media", "@myFilm", form, "{'owner':'@me','owner+':'@them'}");
        // Even a form that only changes the title is expected to be refused.
        row("media: a title as a form", "media", "@myFilm", form, "{'title':'changed'}");
        row("media: owner+", "media", "@myFilm", json, "{'owner+':'@them'}");
        row("media: owner- and owner+", "media", "@myFilm", json, "{'owner-':'@me','owner+':'@them'}");
        row("media: a list of theirs", "media", "@myFilm", json, "{'owner':['@them']}");
        // An owner of the wrong JSON type, a number or an object, is refused as well.
        row("media: owner as a number", "media", "@myFilm", json, "{'owner':5}");
        row("media: owner as an object", "media", "@myFilm", json, "{'owner':{'id':'@them'}}");
        // Create rows POST to the collection. The administrator's snapshot of the whole collection
        // must not change.
        row("media: create, owner beside @jsonPayload", "media", "", form,
            "{'owner':'@me','title':'planted','@jsonPayload':{'owner':'@them'}}");
        row("media: create, @jsonPayload twice", "media", "", form,
            "{'@jsonPayload':[{'owner':'@me','title':'planted'},{'owner':'@them'}]}");
        row("media: create, owner+", "media", "", json, "{'owner':'@me','owner+':'@them','title':'planted'}");

        row("settings: owner beside @jsonPayload", "settings", "@mySettings", form,
            "{'owner':'@me','@jsonPayload':{'owner':'@them'}}");
        row("settings: @jsonPayload alone", "settings", "@mySettings", form, "{'@jsonPayload':{'owner':'@them'}}");
        row("settings: owner+", "settings", "@mySettings", json, "{'owner+':'@them'}");
        row("settings: a list of theirs", "settings", "@mySettings", json, "{'owner':['@them']}");
        row("settings: create, owner beside @jsonPayload", "settings", "", form,
            "{'owner':'@me','@jsonPayload':{'owner':'@them','language':'fr'}}");
        // A create whose owner is a list starting with A's id.
        row("settings: create, a list", "settings", "", json, "{'owner':['@me','@them']}");

        row("season: series beside @jsonPayload", "seasons", "@mySeason", form,
            "{'series':'@mine','@jsonPayload':{'series':'@theirs'}}");
        row("season: @jsonPayload with a list", "seasons", "@mySeason", form,
            "{'@jsonPayload':{'series':['@mine','@theirs']}}");
        row("season: series repeated", "seasons", "@mySeason", form, "{'series':['@mine','@theirs']}");
        row("season: series+", "seasons", "@mySeason", json, "{'series+':'@theirs'}");
        row("season: a list of theirs", "seasons", "@mySeason", json, "{'series':['@theirs']}");
        row("season: create, series beside @jsonPayload", "seasons", "", form,
            "{'series':'@mine','season_number':2,'@jsonPayload':{'series':'@theirs'}}");
        row("season: create, series+", "seasons", "", json, "{'series':'@mine','series+':'@theirs'}");

        // The season is cleared in both places, so only the series differs between the form field
        // and the JSON part.
        row("episode: series beside @jsonPayload", "episodes", "@myEpisode", form,
            "{'series':'@mine','season':'','@jsonPayload':{'series':'@theirs','season':''}}");
        row("episode: season beside @jsonPayload", "episodes", "@myEpisode", form,
            "{'season':'@mySeason','@jsonPayload':{'season':'@theirSeason'}}");
        row("episode: season repeated", "episodes", "@myEpisode", form, "{'season':['@mySeason','@theirSeason']}");
        row("episode: season+", "episodes", "@myEpisode", json, "{'season+':'@theirSeason'}");
        row("episode: a list of their season", "episodes", "@myEpisode", json, "{'season':['@theirSeason']}");
        // A plain, single value naming B's season, sent as JSON.
        row("episode: their season", "episodes", "@myEpisode", json, "{'season':'@theirSeason'}");
        row("episode: create, series beside @jsonPayload", "episodes", "", form,
            "{'series':'@mine','@jsonPayload':{'series':'@theirs'}}");
        row("episode: create, season beside @jsonPayload", "episodes", "", form,
            "{'series':'@mine','season':'@mySeason','@jsonPayload':{'season':'@theirSeason'}}");
        row("episode: create, season+", "episodes", "", json,
            "{'series':'@mine','season':'@mySeason','season+':'@theirSeason'}");

        // The form field says "processing", while the JSON part says ready and brings a link.
        row("row: create ready through @jsonPayload", "torrent_hashes", "", form,
            "{'shared_status':'processing','@jsonPayload':{'info_hash':'@newHash','first_uploader':'@me',"
            "'shared_status':'ready','shared_debrid_service_id':'https://x/f/planted'}}");
        row("row: create in their name through @jsonPayload", "torrent_hashes", "", form,
            "{'first_uploader':'@me','@jsonPayload':{'info_hash':'@newHash','first_uploader':'@them',"
            "'shared_status':'processing'}}");
        // The state is sent as a list of two states.
        row("row: create with a list of states", "torrent_hashes", "", json,
            "{'info_hash':'@newHash','first_uploader':'@me','shared_status':['processing','ready']}");
        row("row: create with a count as text", "torrent_hashes", "", json,
            "{'info_hash':'@newHash','first_uploader':'@me','shared_status':'processing','usage_count':'abc'}");
        // B may raise the count on A's row, but only with a real number. Text, a numeral in a
        // string, a bool, a list, a negative value, "-" and "+" with text are all expected to be
        // refused.
        row("their row: count as text", "torrent_hashes", "@theirRow", json, "{'usage_count':'abc'}");
        row("their row: count as a numeral", "torrent_hashes", "@theirRow", json, "{'usage_count':'5'}");
        row("their row: count as a bool", "torrent_hashes", "@theirRow", json, "{'usage_count':true}");
        row("their row: count as a list", "torrent_hashes", "@theirRow", json, "{'usage_count':[5]}");
        row("their row: count below zero", "torrent_hashes", "@theirRow", json, "{'usage_count':-5}");
        row("their row: count-", "torrent_hashes", "@theirRow", json, "{'usage_count-':1}");
        row("their row: count+ by text", "torrent_hashes", "@theirRow", json, "{'usage_count+':'abc'}");
        // The count is sent as the text "2" in a form field, beside a JSON part that changes the
        // state.
        row("their row: count beside @jsonPayload", "torrent_hashes", "@theirRow", form,
            "{'usage_count':'2','@jsonPayload':{'shared_status':'ready'}}");
        row("their row: state beside @jsonPayload", "torrent_hashes", "@theirRow", form,
            "{'shared_status':'processing','@jsonPayload':{'shared_status':'ready',"
            "'shared_debrid_service_id':'https://x/f/1'}}");
        // A valid raise paired with a file name, which B may not set.
        row("their row: a file name with the count", "torrent_hashes", "@theirRow", json,
            "{'usage_count':2,'shared_file_name':'Other.S01E01.mkv'}");
        // The maker sends its own id as a field and B's id in the JSON part.
        row("own row: maker beside @jsonPayload", "torrent_hashes", "@myRow", form,
            "{'first_uploader':'@me','@jsonPayload':{'first_uploader':'@them'}}");
        row("own row: hash beside @jsonPayload", "torrent_hashes", "@myRow", form,
            "{'info_hash':'@myHash','@jsonPayload':{'info_hash':'ffffffffffffffffffffffffffffffffffffffff'}}");
        row("own row: maker as a list", "torrent_hashes", "@myRow", json, "{'first_uploader':['@me','@them']}");
        // A null file on A's own row.
        row("own row: file cleared", "torrent_hashes", "@myRow", json, "{'original_torrent_file':null}");
    }

    void forgedRequestsStoreNothing()
    {
        QFETCH(QString, collection);
        QFETCH(QString, record);
        QFETCH(bool, multipart);
        QFETCH(QString, body);
        TwoLibraries l = twoLibraries();
        // The shared rows are added for every row, so the torrent_hashes cases can name @myRow,
        // @theirRow, @myHash and @newHash.
        addSharedRows(l);
        // A missing placeholder and "" both give an empty id, which turns the request into a
        // create.
        const QString id = l.ids.value(record);
        const QString path = QStringLiteral("/api/collections/%1/records").arg(collection)
            + (id.isEmpty() ? QString() : QLatin1Char('/') + id);
        const QJsonObject fields = l.body(body.replace(QLatin1Char('\''), QLatin1Char('"')));
        // An empty object here would mean the body text did not parse, and the test would send
        // nothing meaningful.
        QVERIFY(!fields.isEmpty());
        // The snapshot is taken once. Every one of the 20 runs must leave the collection exactly
        // as it was.
        const QJsonObject before = storedAsAdmin(collection, id);
        for (int run = 1; run <= 20; ++run) {
            // Each run sends the same request again. An update uses PATCH on the record's path.
            const int status = sendAsA(id.isEmpty() ? "POST" : "PATCH", path, multipart, fields);
            QVERIFY2(status == 400 || status == 403 || status == 404,
                qPrintable(QStringLiteral("run %1 answered %2").arg(run).arg(status)));
            // The state is read again after every run, so one run that gets through is caught on
            // that run.
            QVERIFY2(storedAsAdmin(collection, id) == before, qPrintable(QStringLiteral("run %1 stored it").arg(run)));
        }
    }

    // Every write the program makes still goes through, as it makes it, and is stored as sent.
    void theProgramsWritesAreStored()
    {
        // Only the users and A's series from the set are used. Every other record is made here.
        TwoLibraries l = twoLibraries();
        const QString me = l.ids.value(QStringLiteral("@me"));
        auto of = [](PocketBaseClient *client, const char *collection) {
            return client->collection(QLatin1String(collection));
        };

        // settings: made at sign-up, changed from the settings screen
        await(of(l.clientA, "settings").remove(l.ids.value(QStringLiteral("@mySettings"))));
        const auto settings
            = await(of(l.clientA, "settings")
                        .create(QJsonObject{{QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                            {QStringLiteral("owner"), me}, {QStringLiteral("maintenance_mode"), false}}));
        // An update that does not send owner keeps the owner, as the next check shows.
        const auto changedSettings = await(of(l.clientA, "settings")
                                               .update(settings.id(),
                                                   QJsonObject{{QStringLiteral("debrid_api_key"), QStringLiteral("k")},
                                                       {QStringLiteral("language"), QStringLiteral("fr")}}));
        QCOMPARE(changedSettings.getStringValue(QStringLiteral("owner")), me);
        QCOMPARE(changedSettings.getStringValue(QStringLiteral("language")), QStringLiteral("fr"));

        // media: made with its torrent (a form with "@jsonPayload" and the file), then changed
        const auto film
            = await(of(l.clientA, "media")
                        .create(ownedBy(me,
                                    {{QStringLiteral("title"), QStringLiteral("Fixture Movie")},
                                        {QStringLiteral("type"), QStringLiteral("movie")},
                                        {QStringLiteral("status"), QStringLiteral("pending")}}),
                            {FilePart{QStringLiteral("torrent_file"), QStringLiteral("a.torrent"), torrentFile()}}));
        QCOMPARE(film.getStringValue(QStringLiteral("owner")), me);
        QVERIFY(!film.getStringValue(QStringLiteral("torrent_file")).isEmpty());
        // An update without a file leaves the stored file name unchanged.
        const auto watched = await(
            of(l.clientA, "media")
                .update(film.id(),
                    QJsonObject{{QStringLiteral("watched"), true}, {QStringLiteral("status"), QStringLiteral("ready")},
                        {QStringLiteral("torrent_info_hash"),
                            QStringLiteral("0123456789abcdef0123456789abcdef01234567")}}));
        QCOMPARE(watched.getBoolValue(QStringLiteral("watched")), true);
        QCOMPARE(watched.getStringValue(QStringLiteral("torrent_file")),
            film.getStringValue(QStringLiteral("torrent_file")));

        // seasons and episodes of A's series
        const QString series = l.ids.value(QStringLiteral("@mine"));
        // A second season of @mine, numbered 2.
        const auto season
            = await(of(l.clientA, "seasons")
                        .create(QJsonObject{{QStringLiteral("series"), series}, {QStringLiteral("season_number"), 2},
                            {QStringLiteral("title"), QStringLiteral("S2")}}));
        // An update that sends only the overview keeps the season's series.
        QCOMPARE(await(of(l.clientA, "seasons")
                           .update(season.id(), QJsonObject{{QStringLiteral("overview"), QStringLiteral("o")}}))
                     .getStringValue(QStringLiteral("series")),
            series);
        const auto episode
            = await(of(l.clientA, "episodes")
                        .create(QJsonObject{{QStringLiteral("series"), series}, {QStringLiteral("season"), season.id()},
                            {QStringLiteral("episode_number"), 1}}));
        // An update that sends no season keeps the episode's season.
        const auto progressed = await(of(l.clientA, "episodes")
                                          .update(episode.id(),
                                              QJsonObject{{QStringLiteral("watch_progress"), 0.5},
                                                  {QStringLiteral("status"), QStringLiteral("ready")}}));
        QCOMPARE(progressed.getStringValue(QStringLiteral("season")), season.id());

        // a shared row: made "processing" with its file, counted by another user, made ready by
        // its maker; and one made from a magnet link, without a file
        const QString hash = TestSupport::uniqueName(QStringLiteral("dd")).toLower();
        // A's shared row, made "processing" with a file and counted once.
        const auto row = await(
            of(l.clientA, "torrent_hashes")
                .create(QJsonObject{{QStringLiteral("info_hash"), hash},
                            {QStringLiteral("shared_status"), QStringLiteral("processing")},
                            {QStringLiteral("first_uploader"), me}, {QStringLiteral("usage_count"), 1}},
                    {FilePart{QStringLiteral("original_torrent_file"), QStringLiteral("x.torrent"), torrentFile()}}));
        // B raises the count from 1 to 2, the one change B may make.
        QCOMPARE(
            await(of(l.clientB, "torrent_hashes").update(row.id(), QJsonObject{{QStringLiteral("usage_count"), 2}}))
                .getIntValue(QStringLiteral("usage_count")),
            2);
        // A makes the row ready, and the count of 2 set by B is kept.
        const auto ready = await(
            of(l.clientA, "torrent_hashes")
                .update(row.id(),
                    QJsonObject{{QStringLiteral("shared_status"), QStringLiteral("ready")},
                        {QStringLiteral("shared_debrid_service_id"), QStringLiteral("https://alldebrid.com/f/x")},
                        {QStringLiteral("shared_file_name"), QStringLiteral("Fixture.Movie.mkv")}}));
        QCOMPARE(ready.getStringValue(QStringLiteral("shared_status")), QStringLiteral("ready"));
        QCOMPARE(ready.getIntValue(QStringLiteral("usage_count")), 2);
        // A row with no file: original_torrent_file is sent as an empty string, and the link field
        // holds a plain number as text.
        const auto magnetRow
            = await(of(l.clientA, "torrent_hashes")
                        .create(QJsonObject{{QStringLiteral("info_hash"), hash + QStringLiteral("m")},
                            {QStringLiteral("shared_status"), QStringLiteral("processing")},
                            {QStringLiteral("shared_debrid_service_id"), QStringLiteral("12345")},
                            {QStringLiteral("original_torrent_file"), QString()},
                            {QStringLiteral("first_uploader"), me}, {QStringLiteral("usage_count"), 1}}));
        // its maker starts another job on it and counts the use
        const auto again = await(of(l.clientA, "torrent_hashes")
                                     .update(magnetRow.id(),
                                         QJsonObject{{QStringLiteral("shared_status"), QStringLiteral("processing")},
                                             {QStringLiteral("shared_debrid_service_id"), QStringLiteral("67890")},
                                             {QStringLiteral("usage_count"), 2}}));
        QCOMPARE(again.getStringValue(QStringLiteral("shared_debrid_service_id")), QStringLiteral("67890"));
        QCOMPARE(again.getIntValue(QStringLiteral("usage_count")), 2);
    }

    void versionsAreReadOnlyForUsers()
    {
        const QJsonObject version{{QStringLiteral("version_number"), QStringLiteral("1.2.0")},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("build_type"), QStringLiteral("desktop")}, {QStringLiteral("is_available"), true},
            {QStringLiteral("build_number"), QStringLiteral("12")}};
        // Only the administrator creates the version here.
        const auto published = await(m_backend->admin().collection(QStringLiteral("versions")).create(version));

        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        auto anonymous = m_backend->anonymousClient();
        // A signed-in user is refused with 403. An update or delete may answer 403 or 404.
        QCOMPARE(statusOf(client->collection(QStringLiteral("versions")).create(version)), 403);
        const int updateStatus
            = statusOf(client->collection(QStringLiteral("versions"))
                           .update(published.id(), QJsonObject{{QStringLiteral("is_critical"), true}}));
        QVERIFY2(updateStatus == 403 || updateStatus == 404, qPrintable(QString::number(updateStatus)));
        const int deleteStatus = statusOf(client->collection(QStringLiteral("versions")).remove(published.id()));
        QVERIFY2(deleteStatus == 403 || deleteStatus == 404, qPrintable(QString::number(deleteStatus)));

        // A signed-in user and an anonymous client can both read the version, and is_critical is
        // still false because the update was refused.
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
        // A minimal dictionary with no announce key. It is accepted on media, as the trackerless
        // rows above are.
        const QByteArray torrent = "d4:infod4:name4:teste";
        const auto media
            = await(client->collection(QStringLiteral("media"))
                        .create(ownedBy(user.id, {{QStringLiteral("title"), QStringLiteral("Shared")}}),
                            {FilePart{QStringLiteral("torrent_file"), QStringLiteral("shared.torrent"), torrent}}));
        // The URL is built from the collection, the record id and the stored file name.
        const QUrl url = client->fileUrl(
            QStringLiteral("media"), media.id(), media.getStringValue(QStringLiteral("torrent_file")));

        QNetworkAccessManager network; // no token: a plain GET, as the debrid services make it
        // The reply is owned here and deleted at the end of the test.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // The test fails if no answer arrives within 10 seconds.
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The downloaded bytes must equal the uploaded torrent exactly.
        QCOMPARE(reply->readAll(), torrent);
    }

    void shortPasswordsAreRefused()
    {
        auto anonymous = m_backend->anonymousClient();
        // Each call signs up a new user with a unique, lower-cased e-mail address, so the two
        // attempts never collide with each other.
        const auto make = [&](const QString &password) {
            const QString email
                = TestSupport::uniqueName(QStringLiteral("pw")).toLower() + QStringLiteral("@zerlith.test");
            return anonymous->collection(QStringLiteral("users"))
                .create(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password},
                    {QStringLiteral("passwordConfirm"), password}, {QStringLiteral("name"), QStringLiteral("N")}});
        };
        // Five characters are refused and six are accepted, which puts the minimum length at six.
        QCOMPARE(statusOf(make(QStringLiteral("12345"))), 400);
        QCOMPARE(statusOf(make(QStringLiteral("123456"))), 200);
    }
};

ZERLITH_TEST_GUILESS_MAIN(BackendRulesTest)
#include "backend_rules_test.moc"
