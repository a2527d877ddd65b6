#include "form_data.h"
#include "free_port.h"
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "secret_register.h"
#include "silent_server.h"
#include "stand_in_server.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "providers/auth_provider.h"
#include "services/pocketbase/pb_filter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QtTest>

#include <cmath>
#include <limits>

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

// A list answer of the backend's form.
StandInResponse listPage(int page, int perPage, int totalPages, int items)
{
    // Ids take the form r<page>x<index>, so no two records on any page share an id; for example,
    // page 2 item 0 becomes r2x0.
    QJsonArray records;
    for (int i = 0; i < items; ++i)
        records.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("r%1x%2").arg(page).arg(i)},
            {QStringLiteral("collectionName"), QStringLiteral("media")}});
    // totalItems is derived from totalPages times perPage, not from the items actually sent, so an
    // answer can announce more records than it holds. listPage(1, 30, 1, 2) announces 30 items and
    // sends 2; a totalPages of -1 gives a negative total.
    const QJsonObject answer{{QStringLiteral("page"), page}, {QStringLiteral("perPage"), perPage},
        {QStringLiteral("totalItems"), totalPages * perPage}, {QStringLiteral("totalPages"), totalPages},
        {QStringLiteral("items"), records}};
    return StandInResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

} // namespace

// QtTest runs each private slot as a test case; a slot ending in _data supplies the rows that its
// namesake reads with QFETCH.
class PocketBaseClientTest : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase starts it; shared by every slot that talks to the real backend, and
    // released in cleanupTestCase.
    std::unique_ptr<PocketBaseFixture> m_backend;

    // Writes the owner into the fields, replacing any owner passed in, so the record belongs to
    // the given user and matches that user's filters. The call blocks until the server answers,
    // and a refusal comes back as a thrown ClientException.
    RecordModel createMedia(
        PocketBaseClient &client, const QString &owner, QJsonObject fields, QList<FilePart> files = {})
    {
        fields.insert(QStringLiteral("owner"), owner);
        return await(client.collection(QStringLiteral("media")).create(fields, files));
    }

    // Fetches a file with a fresh network manager, so the request carries none of the client's
    // headers or token; the result shows what a plain GET of the file address returns.
    static QByteArray download(const QUrl &url, int *status)
    {
        QNetworkAccessManager network;
        // The reply is declared after the manager, so it is destroyed first while the manager
        // still exists.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // The wait result is ignored: after 10 s with no answer the status attribute is empty and
        // reads as 0, so the caller's status comparison fails instead of hanging.
        finished.wait(10000);
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return reply->readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failed start fails initTestCase, which stops the whole run, and the fixture's error
        // text is shown.
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
    }

    // Releasing the fixture here ends the backend after the last slot instead of at object
    // destruction.
    void cleanupTestCase() { m_backend.reset(); }

    void fullListReadsEveryPage()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        // Created side by side: one request each, all in flight together.
        std::vector<QCoro::Task<RecordModel>> pending;
        // At a batch of 500, the 1200 records make three pages of 500, 500 and 200. Every task is
        // created before the first await.
        for (int i = 0; i < 1200; ++i)
            pending.push_back(
                client->collection(QStringLiteral("media"))
                    .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                        {QStringLiteral("owner"), user.id}, {QStringLiteral("type"), QStringLiteral("movie")}}));
        // Awaiting in order still lets all requests run; a failed create rethrows here and ends
        // the slot.
        for (auto &task : pending)
            await(std::move(task));

        ListOptions options;
        // Scoping by owner keeps out records created by other slots on the same backend.
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), user.id}});
        // Titles sort as text, not as numbers: "Title 10" comes before "Title 2". The check below
        // compares with QString's operator<, which agrees with that order for these ASCII titles.
        options.sort = QStringLiteral("title");
        const auto all = await(client->collection(QStringLiteral("media")).getFullList(500, options));
        // The 1200 count together with 1200 distinct titles shows that no record was read twice
        // and none was skipped across the page boundaries.
        QCOMPARE(all.size(), 1200);
        QSet<QString> titles;
        for (const auto &record : all)
            titles.insert(record.getStringValue(QStringLiteral("title")));
        // Each title must be strictly greater than the one before it, so the pages fetched
        // together must be joined in page order, not in the order their answers arrived.
        QCOMPARE(titles.size(), 1200);
        // The later pages are asked for together; the list still comes in the server's order.
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1).getStringValue(QStringLiteral("title")) < all.at(i).getStringValue(QStringLiteral("title")));

        // Page 3 of 500 holds what remains after two full pages: 1200 - 1000 = 200 items, with 3
        // pages in total.
        const auto page = await(client->collection(QStringLiteral("media")).getList(3, 500, options));
        QCOMPARE(page.totalItems, 1200);
        QCOMPARE(page.totalPages, 3);
        QCOMPARE(page.items.size(), 200);
    }

    void filterValueMatchesOnlyItself_data()
    {
        QTest::addColumn<QString>("value");
        // A quote that closed the literal early would cut the value to "it", and that would match
        // the first decoy.
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("quote at the end") << QStringLiteral("quote'");
        // A lone backslash must be stored and matched as one character, not read as the start of
        // an escape.
        QTest::newRow("backslash inside") << QStringLiteral(R"(a\b)");
        // A backslash directly before a quote checks that escaping the quote does not pair up with
        // the backslash already in the value.
        QTest::newRow("backslash before a quote") << QStringLiteral(R"(x\'y)");
        QTest::newRow("double quotes") << QStringLiteral(R"("dq")");
        // Left unescaped, this value would turn the filter into title = 'x' || title != '', which
        // matches every record, decoys included.
        QTest::newRow("or operator") << QStringLiteral("x' || title != '");
        QTest::newRow("like operator") << QStringLiteral("%~%");
        // Placeholder text inside a value must stay literal and must not be replaced by the owner
        // id.
        QTest::newRow("placeholder text") << QStringLiteral("{:owner}");
        // These characters have meaning in a URL query string, and the filter is sent in the
        // request's query; a cut at '&' would leave "a+b", which is a decoy.
        QTest::newRow("plus and ampersand") << QStringLiteral("a+b&c=d#e");
    }

    void filterValueMatchesOnlyItself()
    {
        QFETCH(QString, value);
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        // Each decoy is what one of the values becomes if it is cut short or escaped wrongly, so
        // any such mistake finds a second record or the wrong one.
        const QStringList decoys{QStringLiteral("it"), QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("dq"),
            QStringLiteral("%"), QStringLiteral("a+b")};
        for (const auto &title : decoys)
            createMedia(*client, user.id, {{QStringLiteral("title"), title}});
        const auto target = createMedia(*client, user.id, {{QStringLiteral("title"), value}});

        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner} && title = {:title}"),
            {{QStringLiteral("owner"), user.id}, {QStringLiteral("title"), value}});
        const auto found = await(client->collection(QStringLiteral("media")).getFullList(500, options));
        // Exactly one match, and it must be the target itself with its title unchanged.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id(), target.id());
        QCOMPARE(found.first().getStringValue(QStringLiteral("title")), value);
    }

    // A contains pattern finds its text and nothing else, whatever wildcard or escape it holds.
    void containsPatternMatchesOnlyItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The ids come in pairs that only a literal match tells apart: ttA_B and ttAxB differ
        // where '_' could act as a one-character wildcard, tt%Z and ttQZ where '%' could match
        // anything, and tt\Z holds a backslash.
        const QStringList ids{QStringLiteral("tt1-S01E02"), QStringLiteral("tt1-S01E0x"), QStringLiteral("ttA_B"),
            QStringLiteral("ttAxB"), QStringLiteral("tt%Z"), QStringLiteral("ttQZ"), QStringLiteral(R"(tt\Z)")};
        // Both episode ids contain "-S01E0", so a plain contains match returns two.
        QTest::newRow("plain") << QStringLiteral("-S01E0") << QStringList{ids[0], ids[1]};
        QTest::newRow("underscore") << QStringLiteral("A_B") << QStringList{ids[2]};
        // A percent sign left as a wildcard would also match ttQZ.
        QTest::newRow("percent") << QStringLiteral("%Z") << QStringList{ids[4]};
        // A lone '%' used as a wildcard would match all seven ids; escaped, it matches only tt%Z.
        QTest::newRow("percent alone") << QStringLiteral("%") << QStringList{ids[4]};
        QTest::newRow("backslash") << QStringLiteral(R"(\Z)") << QStringList{ids[6]};
        // A trailing backslash must match itself and must not escape whatever the pattern adds
        // after it.
        QTest::newRow("backslash at the end") << QStringLiteral(R"(tt\)") << QStringList{ids[6]};
        // No id holds a quote, so the result is empty; the quote must not break the filter either.
        QTest::newRow("quote") << QStringLiteral("'") << QStringList{};
    }

    void containsPatternMatchesOnlyItsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        // The same seven ids as in the data slot, each stored as both title and imdb_id.
        for (const QString &id : {QStringLiteral("tt1-S01E02"), QStringLiteral("tt1-S01E0x"), QStringLiteral("ttA_B"),
                 QStringLiteral("ttAxB"), QStringLiteral("tt%Z"), QStringLiteral("ttQZ"), QStringLiteral(R"(tt\Z)")})
            createMedia(*client, user.id, {{QStringLiteral("title"), id}, {QStringLiteral("imdb_id"), id}});

        ListOptions options;
        // The text goes through pbContainsPattern and then through pbFilter as an ordinary value,
        // so a pattern ending in a backslash is still accepted here, unlike the raw value refused
        // in filterRefusesValuesWithoutALiteral.
        options.filter = pbFilter(QStringLiteral("owner = {:owner} && imdb_id ~ {:code}"),
            {{QStringLiteral("owner"), user.id}, {QStringLiteral("code"), pbContainsPattern(text)}});
        options.sort = QStringLiteral("title");
        QStringList ids;
        for (const auto &record : await(client->collection(QStringLiteral("media")).getFullList(500, options)))
            ids.append(record.getStringValue(QStringLiteral("imdb_id")));
        // Both lists are sorted so the comparison ignores the order in which the records arrived.
        found.sort();
        ids.sort();
        QCOMPARE(ids, found);
    }

    void filterRefusesValuesWithoutALiteral()
    {
        // A raw value ending in a backslash has no literal the filter can hold, so pbFilter throws
        // FilterError instead of building the text.
        QVERIFY_THROWS_EXCEPTION(
            FilterError, pbFilter(QStringLiteral("title = {:t}"), {{QStringLiteral("t"), QStringLiteral("end\\")}}));
        // A placeholder with no matching value throws as well, so no placeholder is ever left
        // unfilled.
        QVERIFY_THROWS_EXCEPTION(FilterError, pbFilter(QStringLiteral("title = {:missing}"), {}));
        // Non-text values become bare literals: the number 3 gives 3, true gives true, and an
        // empty QVariant gives null.
        QCOMPARE(pbFilter(QStringLiteral("a = {:n} && b = {:f} && c = {:x}"),
                     {{QStringLiteral("n"), 3}, {QStringLiteral("f"), true}, {QStringLiteral("x"), QVariant()}}),
            QStringLiteral("a = 3 && b = true && c = null"));
    }

    void firstMatchAndOneRecord()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        createMedia(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("older")}, {QStringLiteral("tmdb_id"), QStringLiteral("42")}});
        QTest::qWait(5); // the server's clock has millisecond steps
        // Both records carry tmdb_id 42, so the sort alone decides which one comes first.
        const auto newer = createMedia(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("newer")}, {QStringLiteral("tmdb_id"), QStringLiteral("42")}});

        ListOptions options;
        // A leading minus sorts by creation time with the newest first, so the first match must be
        // "newer".
        options.sort = QStringLiteral("-created");
        const auto first = await(
            client->collection(QStringLiteral("media"))
                .getFirstListItem(pbFilter(QStringLiteral("owner = {:o} && tmdb_id = {:t}"),
                                      {{QStringLiteral("o"), user.id}, {QStringLiteral("t"), QStringLiteral("42")}}),
                    options));
        QCOMPARE(first.id(), newer.id());

        // getOne fetches by id without a filter and returns the stored fields.
        const auto one = await(client->collection(QStringLiteral("media")).getOne(newer.id()));
        QCOMPARE(one.getStringValue(QStringLiteral("title")), QStringLiteral("newer"));

        // With no match, getFirstListItem throws a ClientException with status 404 instead of
        // returning an empty record.
        try {
            await(client->collection(QStringLiteral("media"))
                      .getFirstListItem(
                          pbFilter(QStringLiteral("tmdb_id = {:t}"), {{QStringLiteral("t"), QStringLiteral("none")}})));
            QFAIL("no record should match");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 404);
        }
        try {
            // An unknown id gives the same 404, so callers can treat both misses the same way.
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
        // Text, number and bool fields travel in the same request as the file part.
        const auto created = createMedia(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("With file")}, {QStringLiteral("year"), 2021},
                {QStringLiteral("favorite"), false}, {QStringLiteral("status"), QStringLiteral("processing")}},
            {FilePart{QStringLiteral("torrent_file"), QStringLiteral("My Movie.torrent"), torrent,
                QStringLiteral("application/x-bittorrent")}});
        QCOMPARE(created.getStringValue(QStringLiteral("title")), QStringLiteral("With file"));
        QCOMPARE(created.getIntValue(QStringLiteral("year")), 2021);
        // The field holds the name the server stored the file under, which may differ from the
        // upload name, so only the extension is checked.
        const QString stored = created.getStringValue(QStringLiteral("torrent_file"));
        QVERIFY2(stored.endsWith(QStringLiteral(".torrent")), qPrintable(stored));

        int status = 0;
        // fileUrl builds the address from the collection, the record id and the stored name; the
        // bytes downloaded must equal the bytes uploaded.
        const auto bytes = download(client->fileUrl(QStringLiteral("media"), created.id(), stored), &status);
        QCOMPARE(status, 200);
        QCOMPARE(bytes, torrent);

        // The update sends only the favorite flag. The checks below show that title, status and
        // the stored file keep their values.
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
        // The lines collected here are checked at the end for the password and the token.
        LogCapture log;
        // A client with no token, so the sign-in has to fill the auth store itself.
        auto client = m_backend->anonymousClient();
        const auto auth
            = await(client->collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
        QCOMPARE(auth.record.id(), user.id);
        // A successful sign-in stores both the token and the user record, and the record's email
        // matches the account.
        QVERIFY(client->authStore().isValid());
        QCOMPARE(client->authStore().model().getStringValue(QStringLiteral("email")), user.email);

        // Clearing first ensures that the failed sign-in below cannot appear valid because of the
        // earlier success.
        client->authStore().clear();
        QVERIFY(!client->authStore().isValid());
        try {
            await(client->collection(QStringLiteral("users"))
                      .authWithPassword(user.email, QStringLiteral("wrong-password")));
            QFAIL("a wrong password should fail");
        } catch (const ClientException &e) {
            // The text carries the status and the server's message, but neither the password that
            // was sent nor the server's host.
            QCOMPARE(e.status(), 400);
            const QString text = e.toString();
            QVERIFY2(text.contains(QStringLiteral("400")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Failed to authenticate")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("wrong-password")));
            QVERIFY(!text.contains(QStringLiteral("127.0.0.1")));
        }
        // A refused sign-in leaves the store empty; it does not hold a partial login.
        QVERIFY(!client->authStore().isValid());
        // No logged line, from either sign-in, holds the real password, the wrong one, or the
        // token that was issued.
        for (const auto &line : log.lines()) {
            QVERIFY2(!line.contains(user.password), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("wrong-password")), qPrintable(line));
            QVERIFY2(!line.contains(auth.token), qPrintable(line));
        }
    }

    void unreachableServerSaysConnection()
    {
        // The port is only used for the address; the QFAIL text below states that nothing listens
        // there.
        const quint16 port = TestSupport::freeServerPort();
        PocketBaseClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        try {
            await(client.collection(QStringLiteral("users"))
                      .authWithPassword(QStringLiteral("a@b.c"), QStringLiteral("secret-pw")));
            QFAIL("nothing listens there");
        } catch (const ClientException &e) {
            // Status 0 means no HTTP answer arrived at all, which separates a network failure from
            // a server refusal.
            QCOMPARE(e.status(), 0);
            const QString text = e.toString();
            QVERIFY2(text.contains(QStringLiteral("network")) && text.contains(QStringLiteral("connection")),
                qPrintable(text));
            // The message names the kind of failure and leaves out the port, the host and any HTTP
            // status.
            QVERIFY(!text.contains(QString::number(port)));
            QVERIFY(!text.contains(QStringLiteral("127.0.0.1")));
            QVERIFY(!text.contains(QStringLiteral("400")));
        }
    }

    void integerReaderStaysInRange_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        // Values inside int's range come back unchanged.
        QTest::newRow("integer") << QJsonValue(2021) << 2021;
        QTest::newRow("largest int") << QJsonValue(2147483647) << 2147483647;
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int, so it
        // could not be negated directly.
        QTest::newRow("smallest int") << QJsonValue(-2147483647 - 1) << -2147483647 - 1;
        // Fractions are cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
        QTest::newRow("fraction is cut") << QJsonValue(2.9) << 2;
        QTest::newRow("negative fraction is cut") << QJsonValue(-2.9) << -2;
        // One past INT_MAX reads as 0 instead of wrapping to a negative number.
        QTest::newRow("just above int") << QJsonValue(2147483648.0) << 0;
        QTest::newRow("just below int") << QJsonValue(-2147483649.0) << 0;
        QTest::newRow("huge") << QJsonValue(1e300) << 0;
        QTest::newRow("huge negative") << QJsonValue(-1e300) << 0;
        // Decimal text is parsed, and text beyond int's range falls back to 0 like an out-of-range
        // number.
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("12")) << 12;
        QTest::newRow("text out of range") << QJsonValue(QStringLiteral("99999999999")) << 0;
        // true reads as 1, and a missing key reads as 0.
        QTest::newRow("flag") << QJsonValue(true) << 1;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    }

    void integerReaderStaysInRange()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        QJsonObject data{{QStringLiteral("id"), QStringLiteral("x")}};
        // For the missing row the key is left out, so the test covers an absent field, not a
        // stored undefined value.
        if (!value.isUndefined())
            data.insert(QStringLiteral("n"), value);
        QCOMPARE(RecordModel(data).getIntValue(QStringLiteral("n")), expected);
    }

    // The backend's numbers as JSON text: what a server could send, parsed the way the client does.
    void integerReaderOfAnAnswer()
    {
        QJsonParseError error;
        // 1e300 is far past any integer, -4e18 fits in 64 bits but not in int, and the 30-digit
        // integer is too large for any integer type, so JSON parsing leaves it as a double.
        const auto document
            = QJsonDocument::fromJson("{\"a\": 1e300, \"b\": -4e18, \"c\": 123456789012345678901234567890}", &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const RecordModel record(document.object());
        // All three read as 0, which matches the direct cases in integerReaderStaysInRange.
        QCOMPARE(record.getIntValue(QStringLiteral("a")), 0);
        QCOMPARE(record.getIntValue(QStringLiteral("b")), 0);
        QCOMPARE(record.getIntValue(QStringLiteral("c")), 0);
    }

    void fullListStopsWhereTheServerRunsDry_data()
    {
        QTest::addColumn<int>("batch");
        // The announced count can be far larger than what the pages actually hold.
        QTest::addColumn<int>("totalPages"); // what the server announces
        QTest::addColumn<QList<int>>("pageSizes"); // the items of each page it answers; the last repeats
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("records"); // -1: the read fails
        // An empty first page ends the read after one request, even with 20000 pages announced.
        QTest::newRow("empty pages announced by the thousand") << 500 << 20000 << QList<int>{0} << 1 << 0;
        // At a batch of 500, a page of 17 is short, so the read stops there: 500 + 17 = 517
        // records in 2 requests, and the third size is never reached.
        QTest::newRow("a short page is the last") << 500 << 20000 << QList<int>{500, 17, 500} << 2 << 517;
        // At a batch of 2, pages of 2 and 2 followed by an empty page give 4 records in 3
        // requests.
        QTest::newRow("an empty page after full ones") << 2 << 20000 << QList<int>{2, 2, 0} << 3 << 4;
        // Every page is full, but totalPages is 3, so the read stops after 3 pages: 3 x 2 = 6
        // records.
        QTest::newRow("the announced last page ends the read") << 2 << 3 << QList<int>{2} << 3 << 6;
        // Pages stay full and the announced count is 20000, so the client stops at a cap of 200
        // requests and fails instead of returning a partial list.
        QTest::newRow("full pages without end are capped") << 2 << 20000 << QList<int>{2} << 200 << -1;
        // The server caps perPage at 500, so a batch of 900 is sent as 500. A full first page of
        // 500 and a short page of 3 give 503 in 2 requests.
        QTest::newRow("more than the server gives per page is not asked")
            << 900 << 20000 << QList<int>{500, 3} << 2 << 503;
    }

    void fullListStopsWhereTheServerRunsDry()
    {
        QFETCH(int, batch);
        QFETCH(int, totalPages);
        QFETCH(QList<int>, pageSizes);
        QFETCH(int, requests);
        QFETCH(int, records);
        StandInServer backend;
        backend.route("GET", QStringLiteral("/api/collections/media/records"), [=](const RecordedRequest &request) {
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
            // the backend gives at most 500 records per page
            const int perPage = std::min(request.query.queryItemValue(QStringLiteral("perPage")).toInt(), 500);
            // Page n answers pageSizes[n-1], or the last size once the list runs out, never more
            // than perPage. In the row with sizes 500, 17, 500, page 5 gets 500.
            const int items = std::min(pageSizes.value(page - 1, pageSizes.last()), perPage);
            return listPage(page, perPage, totalPages, items);
        });
        PocketBaseClient client(backend.baseUrl());
        // Stays -1 when the read throws, which matches the -1 used for rows that expect failure.
        int read = -1;
        try {
            read = int(await(client.collection(QStringLiteral("media")).getFullList(batch)).size());
        } catch (const ClientException &e) {
            // A ClientException is accepted only in rows that expect the read to fail.
            QVERIFY2(records < 0, qPrintable(e.toString()));
        }
        QCOMPARE(read, records);
        // Pages are asked a few at a time, so a server announcing more pages than it has may be
        // asked for up to three pages past the last one it gives, but no more, and none twice.
        const auto sent = backend.requests();
        QSet<int> pages;
        for (const auto &request : sent) {
            pages.insert(request.query.queryItemValue(QStringLiteral("page")).toInt());
            // Every request asks for min(batch, 500), so the client never asks for more per page
            // than the backend gives.
            QCOMPARE(request.query.queryItemValue(QStringLiteral("perPage")), QString::number(std::min(batch, 500)));
        }
        // One distinct page number per request means no page was asked for twice.
        QCOMPARE(pages.size(), sent.size());
        // The upper bound is the expected count plus three extra pages fetched ahead, but never
        // more than the announced pages or the 200 cap. For the 517 row that allows 2 to 5
        // requests.
        QVERIFY2(sent.size() >= requests && sent.size() <= std::min(requests + 3, std::min(totalPages, 200)),
            qPrintable(QStringLiteral("%1 requests").arg(sent.size())));
        // Pages 1 through the expected count must all have been asked for, with no gaps.
        for (int page = 1; page <= requests; ++page)
            QVERIFY(pages.contains(page));
    }

    // Only the first page is counted: its page count ends the read, the later pages skip it.
    void fullListCountsOnlyTheFirstPage()
    {
        StandInServer backend;
        // Requests flagged with skipTotal get a totalPages of -1, so a client that took its page
        // count from a later page would end early or go wrong.
        backend.route("GET", QStringLiteral("/api/collections/media/records"), [](const RecordedRequest &request) {
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
            // A request counts as skipping only when skipTotal is exactly "1".
            const bool skipped = request.query.queryItemValue(QStringLiteral("skipTotal")) == QLatin1String("1");
            // what the backend announces without a count
            return listPage(page, 2, skipped ? -1 : 3, 2);
        });
        PocketBaseClient client(backend.baseUrl());
        // 3 pages of 2 items give 6 records.
        QCOMPARE(await(client.collection(QStringLiteral("media")).getFullList(2)).size(), 6);
        const auto sent = backend.requests();
        // Exactly 3 requests: once the count is known, no page beyond it is asked for.
        QCOMPARE(sent.size(), 3);
        QVERIFY(!sent.at(0).query.hasQueryItem(QStringLiteral("skipTotal")));
        QCOMPARE(sent.at(1).query.queryItemValue(QStringLiteral("skipTotal")), QStringLiteral("1"));
        QCOMPARE(sent.at(2).query.queryItemValue(QStringLiteral("skipTotal")), QStringLiteral("1"));
    }

    void filterNumbersAreLiteralsTheBackendReads_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("literal");
        // Each rating is written as a plain decimal with no exponent.
        QTest::newRow("plain") << 7.25 << QStringLiteral("7.25");
        QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5");
        // A whole number drops its fractional part: 8.0 is written as 8.
        QTest::newRow("whole") << 8.0 << QStringLiteral("8");
        // A small value is spelled out in full: 1.5e-7 becomes 0.00000015.
        QTest::newRow("tiny") << 1.5e-7 << QStringLiteral("0.00000015");
        QTest::newRow("large") << 1.5e20 << QStringLiteral("150000000000000000000");
        // The largest double has no expected text here; it only has to pass the exponent and
        // round-trip checks.
        QTest::newRow("largest") << std::numeric_limits<double>::max() << QString();
    }

    void filterNumbersAreLiteralsTheBackendReads()
    {
        QFETCH(double, rating);
        QFETCH(QString, literal);
        const QString written = pbFilterLiteral(rating);
        // Rows with an empty expected literal skip the exact text comparison.
        if (!literal.isEmpty())
            QCOMPARE(written, literal);
        // The written text must not use exponent notation, in either case.
        QVERIFY2(!written.contains(QLatin1Char('e')) && !written.contains(QLatin1Char('E')), qPrintable(written));
        bool ok = false;
        // Reading the text back must give exactly the same double, so no digits are lost.
        QCOMPARE(written.toDouble(&ok), rating);
        QVERIFY(ok);

        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        // A second record rated 3.0 gives both filters something to exclude or include.
        createMedia(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("other")}, {QStringLiteral("imdb_rating"), 3.0}});
        const auto target = createMedia(*client, user.id,
            {{QStringLiteral("title"), QStringLiteral("target")}, {QStringLiteral("imdb_rating"), rating}});
        ListOptions options;
        // Equality must find only the target, so the literal the server reads equals the stored
        // rating.
        options.filter = pbFilter(QStringLiteral("owner = {:o} && imdb_rating = {:r}"),
            {{QStringLiteral("o"), user.id}, {QStringLiteral("r"), rating}});
        const auto found = await(client->collection(QStringLiteral("media")).getFullList(500, options));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id(), target.id());

        options.filter = pbFilter(QStringLiteral("owner = {:o} && imdb_rating < {:r}"),
            {{QStringLiteral("o"), user.id}, {QStringLiteral("r"), rating}});
        // Only the 3.0 record can be below the rating, and only when the rating is above 3.0: 7.25
        // gives 1 match, -2.5 gives 0.
        QCOMPARE(
            await(client->collection(QStringLiteral("media")).getFullList(500, options)).size(), rating > 3.0 ? 1 : 0);
    }

    void filterRefusesNumbersWithoutALiteral_data()
    {
        QTest::addColumn<QVariant>("value");
        // NaN and both infinities have no decimal literal, so pbFilter throws FilterError instead
        // of writing one.
        QTest::newRow("nan") << QVariant(std::nan(""));
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("minus infinity") << QVariant(-std::numeric_limits<double>::infinity());
        // A float infinity stays a float inside QVariant, so the float path is refused as well as
        // the double path.
        QTest::newRow("float infinity") << QVariant(std::numeric_limits<float>::infinity());
    }

    void filterRefusesNumbersWithoutALiteral()
    {
        QFETCH(QVariant, value);
        QVERIFY_THROWS_EXCEPTION(
            FilterError, pbFilter(QStringLiteral("imdb_rating = {:r}"), {{QStringLiteral("r"), value}}));
    }

    void fileNamesCannotAddPartHeaders()
    {
        StandInServer backend;
        backend.route("POST", QStringLiteral("/api/collections/media/records"), [](const RecordedRequest &) {
            return StandInResponse::json("{\"id\":\"abc\",\"collectionName\":\"media\"}");
        });
        PocketBaseClient client(backend.baseUrl());
        const QByteArray torrent = "d4:infod4:name4:teste";
        // The name holds a double quote, CR LF sequences, a header line, an empty line, a lone LF
        // and a lone CR.
        const QString name = QStringLiteral("x\".torrent\r\nContent-Type: text/html\r\n\r\n<b>\nowned\r.torrent");
        await(client.collection(QStringLiteral("media"))
                  .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("T")}},
                      {FilePart{
                          QStringLiteral("torrent_file"), name, torrent, QStringLiteral("application/x-bittorrent")}}));
        QCOMPARE(backend.requests().size(), 1);
        const auto request = backend.requests().first();
        // The raw body must never hold the name's header line on a line of its own.
        QVERIFY(!request.body.contains("\r\nContent-Type: text/html"));
        // The body splits into exactly two parts: the JSON fields under @jsonPayload, and then the
        // file.
        const auto parts = FormData::parts(request);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).name, QStringLiteral("@jsonPayload"));
        QCOMPARE(parts.at(1).name, QStringLiteral("torrent_file"));
        // The stand-in decodes the name as a server does: it comes back whole, inside its own part.
        QCOMPARE(parts.at(1).fileName, name);
        // The part keeps the content type that was given and the exact file bytes.
        QCOMPARE(parts.at(1).contentType, QByteArray("application/x-bittorrent"));
        QCOMPARE(parts.at(1).data, torrent);

        // The real backend takes such a name and stores the file under a safe name of its own.
        const auto user = m_backend->createUser();
        auto signedIn = m_backend->signIn(user);
        // The FilePart has no content type here, so its fourth member takes its default.
        const auto created = createMedia(*signedIn, user.id, {{QStringLiteral("title"), QStringLiteral("named")}},
            {FilePart{QStringLiteral("torrent_file"), name, torrent}});
        const QString stored = created.getStringValue(QStringLiteral("torrent_file"));
        // The stored name contains no line feed and keeps the .torrent ending.
        QVERIFY2(
            stored.endsWith(QStringLiteral(".torrent")) && !stored.contains(QLatin1Char('\n')), qPrintable(stored));
        int status = 0;
        // The file downloads with its bytes intact, even though the upload name could not be used
        // as given.
        QCOMPARE(download(signedIn->fileUrl(QStringLiteral("media"), created.id(), stored), &status), torrent);
        QCOMPARE(status, 200);
    }

    void silentServerEndsAsANetworkFailure()
    {
        // Only the inactivity time-out can end this wait: the overall limit is beyond any run.
        const ShortInactivityTimeout shortTimeout(300ms);
        // The saved timings are restored by the scope guard even when a QVERIFY or QFAIL returns
        // early, so the 24 h limit never reaches later slots.
        const auto savedLimit = Timings::current();
        const auto restoreLimit = qScopeGuard([savedLimit] { Timings::setCurrent(savedLimit); });
        Timings noOverallLimit = savedLimit;
        noOverallLimit.requestTimeLimit = 24h;
        Timings::setCurrent(noOverallLimit);
        // A server that accepts the connection and never answers, as the QFAIL text says.
        SilentServer silent;
        QVERIFY(silent.isListening());
        PocketBaseClient client(silent.baseUrl());
        try {
            await(client.collection(QStringLiteral("media")).getList(1, 30));
            QFAIL("a server that never answers cannot give a list");
        } catch (const ClientException &e) {
            QCOMPARE(e.status(), 0);
            // The failure is marked as a network failure with status 0, not as an HTTP error.
            QVERIFY(e.isNetworkFailure());
            const QString text = e.toString();
            QVERIFY2(text.contains(QStringLiteral("network")) && text.contains(QStringLiteral("connection")),
                qPrintable(text));
            // The message leaves out the server's address.
            QVERIFY(!text.contains(silent.baseUrl().toString()));
        }
        // Exactly one connection was made, so the client did not retry after the time-out.
        QCOMPARE(silent.connections(), 1);
    }

    // Every call carries the token, and signing in carries the password: a redirect to another
    // server is not followed, that server gets nothing at all, and the call fails with the
    // redirect's status. One on the backend's own origin is still followed (a 302 turns a POST
    // into a GET, so a sign-in only follows a 307).
    void redirectsStayWithTheBackend_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        // Each status gives three rows. A sign-in on its own server is added only for 307.
        for (const int status : {302, 307}) {
            QTest::addRow("signed-in list: %d to another server", status) << "list" << status << false;
            QTest::addRow("signed-in list: %d on its own server", status) << "list" << status << true;
            QTest::addRow("sign-in: %d to another server", status) << "sign in" << status << false;
        }
        QTest::newRow("sign-in: 307 on its own server") << "sign in" << 307 << true;
    }

    void redirectsStayWithTheBackend()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        // Both token and password are registered with SecretRegister before any request is made.
        const QString token = QStringLiteral("eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9.redirect-test-token");
        const QString password = QStringLiteral("redirect-test-password");
        SecretRegister::note(token);
        SecretRegister::note(password);
        // elsewhere has no routes; any request it receives would be one that left the backend.
        StandInServer backend;
        StandInServer elsewhere;
        QVERIFY(backend.isListening() && elsewhere.isListening());
        backend.route("GET", QStringLiteral("/api/collections/media/records"),
            [](const RecordedRequest &) { return listPage(1, 30, 1, 2); });
        backend.route(
            "POST", QStringLiteral("/api/collections/users/auth-with-password"), [token](const RecordedRequest &) {
                const QJsonObject record{{QStringLiteral("id"), QStringLiteral("u1x2y3z4")},
                    {QStringLiteral("collectionName"), QStringLiteral("users")}};
                const QJsonObject answer{{QStringLiteral("token"), token}, {QStringLiteral("record"), record}};
                return StandInResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
            });
        // In the same-origin rows, the base URL ends in /moved and the backend redirects
        // everything below /moved to its root, so the followed request reaches the real route.
        PocketBaseClient client(
            sameOrigin ? QUrl(backend.baseUrl().toString() + QStringLiteral("/moved")) : backend.baseUrl());
        // With an empty prefix, every request to the backend is redirected to the other server.
        if (sameOrigin)
            backend.redirectBelow(QStringLiteral("/moved"), status, backend.baseUrl());
        else
            backend.redirectBelow(QString(), status, elsewhere.baseUrl());
        const bool signingIn = call == QLatin1String("sign in");
        // The list call needs a token in the store; the record model that goes with it stays
        // empty.
        if (!signingIn)
            client.authStore().save(token, RecordModel());

        // The failure is kept for checking after the try, because the expected outcome depends on
        // the row.
        std::optional<ClientException> failure;
        try {
            if (signingIn)
                QCOMPARE(await(client.collection(QStringLiteral("users"))
                                   .authWithPassword(QStringLiteral("someone@example.com"), password))
                             .token,
                    token);
            else
                QCOMPARE(await(client.collection(QStringLiteral("media")).getList(1, 30)).items.size(), 2);
        } catch (const ClientException &e) {
            failure = e;
        }
        // In every row, the other server got nothing: neither the token nor the password reached
        // it.
        QCOMPARE(elsewhere.requests().size(), 0);
        if (sameOrigin) {
            QVERIFY2(!failure, qPrintable(failure ? failure->toString() : QString()));
            // Qt sometimes sends the first request of a followed redirect twice, whatever its policy.
            const auto sent = backend.requests();
            // At least the redirected request and the followed one.
            QVERIFY(sent.size() >= 2);
            // All requests but the last went to /moved.
            for (qsizetype i = 0; i + 1 < sent.size(); ++i)
                QVERIFY(sent.at(i).path.startsWith(QLatin1String("/moved")));
            const RecordedRequest followed = sent.last();
            // The last request is the followed one, at the backend's own route.
            QVERIFY(!followed.path.startsWith(QLatin1String("/moved")));
            // Within the same origin, the followed request still carries the password or the
            // token.
            if (signingIn)
                QCOMPARE(QJsonDocument::fromJson(followed.body).object().value(QStringLiteral("password")).toString(),
                    password);
            else
                QCOMPARE(followed.header("Authorization"), token.toUtf8());
            return;
        }
        // Across origins, the call fails with the redirect's own status.
        QVERIFY(failure);
        QCOMPARE(failure->status(), status);
        // The backend saw only the request it redirected.
        QCOMPARE(backend.requests().size(), 1);
        // Neither toString nor message names the other server's port, the token or the password.
        for (const QString &text : {failure->toString(), failure->message()}) {
            QVERIFY2(!text.contains(QString::number(elsewhere.port())), qPrintable(text));
            QVERIFY2(!text.contains(token) && !text.contains(password), qPrintable(text));
        }
    }

    void slowAnswerWithinTheTimeoutStillArrives()
    {
        // The answer is delayed by 300 ms, well inside the 3000 ms inactivity window, so it must
        // still arrive.
        const ShortInactivityTimeout shortTimeout(3000ms);
        StandInServer backend;
        backend.route("GET", QStringLiteral("/api/collections/media/records"), [](const RecordedRequest &) {
            auto answer = listPage(1, 30, 1, 2);
            answer.delayMs = 300;
            return answer;
        });
        PocketBaseClient client(backend.baseUrl());
        QCOMPARE(await(client.collection(QStringLiteral("media")).getList(1, 30)).items.size(), 2);
    }

    // A list answer whose items are not a list of records is no answer: read as an empty page it
    // would pass for an empty library (or a record that does not exist).
    void listAnswersOfTheWrongKindAreRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("items"); // -1: refused
        // Items missing, items as text, or items as an object: each of these answers is refused.
        QTest::newRow("no items") << QByteArray("{\"page\":1,\"perPage\":30,\"totalPages\":1}") << -1;
        QTest::newRow("items a text") << QByteArray("{\"page\":1,\"items\":\"none\"}") << -1;
        QTest::newRow("items an object") << QByteArray("{\"page\":1,\"items\":{\"id\":\"r1\"}}") << -1;
        // A single item that is not an object refuses the whole page, even when other items are
        // valid.
        QTest::newRow("an item that is no record") << QByteArray("{\"page\":1,\"items\":[{\"id\":\"r1\"},7]}") << -1;
        // An item with a numeric id counts as no record.
        QTest::newRow("an item without a text id")
            << QByteArray("{\"page\":1,\"items\":[{\"id\":5,\"title\":\"x\"}]}") << -1;
        // An empty list is valid and gives zero records.
        QTest::newRow("an empty list") << QByteArray("{\"page\":1,\"items\":[]}") << 0;
        // Page numbers of the wrong type are tolerated as long as the items are valid.
        QTest::newRow("page numbers of another kind")
            << QByteArray("{\"page\":\"1\",\"totalPages\":[],\"items\":[{\"id\":\"r1\"}]}") << 1;
    }

    void listAnswersOfTheWrongKindAreRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, items);
        StandInServer backend;
        backend.route("GET", QStringLiteral("/api/collections/media/records"),
            [answer](const RecordedRequest &) { return StandInResponse::json(answer); });
        PocketBaseClient client(backend.baseUrl());
        int got = -1;
        QString text;
        try {
            got = int(await(client.collection(QStringLiteral("media")).getFullList()).size());
        } catch (const ClientException &e) {
            text = e.toString();
        }
        QCOMPARE(got, items);
        // Refused answers say the response could not be read, which keeps them apart from server
        // errors.
        if (items < 0)
            QVERIFY2(text.contains(QLatin1String("could not be read")), qPrintable(text));
        // The same answer is read through getFirstListItem. Only an empty list gives a 404,
        // because a refused answer fails as unreadable and the one-record answer succeeds.
        bool missing = false;
        try {
            await(client.collection(QStringLiteral("media")).getFirstListItem(QStringLiteral("id != ''")));
        } catch (const ClientException &e) {
            missing = e.status() == 404;
        }
        QCOMPARE(missing, items == 0);
    }

    // A record answer without a text id is no record: a create, an update or a read that got one
    // fails instead of handing on an entry that was never stored.
    void recordAnswersWithoutAnIdAreRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("read");
        // Only an object with a non-empty text id is accepted as a record.
        QTest::newRow("a record") << QByteArray("{\"id\":\"r1\",\"title\":\"x\"}") << true;
        QTest::newRow("an id of another kind") << QByteArray("{\"id\":5,\"title\":\"x\"}") << false;
        QTest::newRow("an empty id") << QByteArray("{\"id\":\"\",\"title\":\"x\"}") << false;
        QTest::newRow("no id") << QByteArray("{\"title\":\"x\"}") << false;
        // An empty body is sent for create, update and getOne, and as a null record inside the
        // sign-in answer.
        QTest::newRow("no body") << QByteArray() << false;
    }

    void recordAnswersWithoutAnIdAreRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, read);
        StandInServer backend;
        // The same answer serves create, update and getOne, so all three must accept it or refuse
        // it alike.
        const auto handler = [answer](const RecordedRequest &) { return StandInResponse::json(answer); };
        backend.route("POST", QStringLiteral("/api/collections/media/records"), handler);
        backend.route("PATCH", QStringLiteral("/api/collections/media/records/r1"), handler);
        backend.route("GET", QStringLiteral("/api/collections/media/records/r1"), handler);
        // The sign-in answer wraps the row's record next to a token, so refusing the record must
        // also refuse the sign-in.
        backend.route(
            "POST", QStringLiteral("/api/collections/users/auth-with-password"), [answer](const RecordedRequest &) {
                return StandInResponse::json("{\"token\":\"t0k3n-of-the-stand-in\",\"record\":"
                    + (answer.isEmpty() ? QByteArray("null") : answer) + "}");
            });
        PocketBaseClient client(backend.baseUrl());
        auto media = client.collection(QStringLiteral("media"));
        // Returns true when a record with a non-empty id came back, and false when the answer was
        // refused as unreadable. Any other ClientException is rethrown and fails the slot.
        const auto outcome = [](auto &&task) {
            try {
                return !TestSupport::await(std::move(task)).id().isEmpty();
            } catch (const ClientException &e) {
                if (!e.toString().contains(QLatin1String("could not be read")))
                    throw;
                return false;
            }
        };
        QCOMPARE(outcome(media.create(QJsonObject{{QStringLiteral("title"), QStringLiteral("x")}})), read);
        QCOMPARE(
            outcome(media.update(QStringLiteral("r1"), QJsonObject{{QStringLiteral("title"), QStringLiteral("y")}})),
            read);
        QCOMPARE(outcome(media.getOne(QStringLiteral("r1"))), read);
        bool signedIn = true;
        try {
            await(client.collection(QStringLiteral("users"))
                      .authWithPassword(QStringLiteral("a@zerlith.test"), QStringLiteral("pw-123456")));
        } catch (const ClientException &) {
            signedIn = false;
        }
        // A sign-in answer with no valid record fails.
        QCOMPARE(signedIn, read);
        // A refused sign-in leaves no token in the store.
        QCOMPARE(client.authStore().token().isEmpty(), !read);
    }

    // The sign-in as the program runs it: the one backend client, the sign-in state and its code.
    void signInToASilentServerShowsANetworkError()
    {
        const ShortInactivityTimeout shortTimeout(300ms);
        SilentServer silent;
        AppConfig config = AppConfig::defaults();
        // The app-wide config points the backend at the silent server, so the provider builds its
        // client against it.
        config.backendUrl = silent.baseUrl();
        AppConfig::setCurrent(config);
        ProviderContainer scope;
        auto *auth = scope.read(authProvider);
        // login does not throw; the failure is recorded in the provider's state.
        await(auth->login(QStringLiteral("someone@zerlith.test"), QStringLiteral("whatever-pw")));
        QVERIFY(auth->state().hasError());
        // The error carries the network_error code, not a wrong-password code.
        QCOMPARE(auth->state().errorAs<AuthException>()->code(), QStringLiteral("network_error"));
        // One connection only: the sign-in did not retry.
        QCOMPARE(silent.connections(), 1);
    }
};

// Runs every slot without a GUI application. The .moc include supplies the Q_OBJECT code for a
// class defined in this .cpp file.
ZERLITH_TEST_GUILESS_MAIN(PocketBaseClientTest)
#include "pocketbase_client_test.moc"
