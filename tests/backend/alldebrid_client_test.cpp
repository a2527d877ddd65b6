/*
 * Tests AllDebridService against the local HTTP server `m_allDebrid`, which records every request
 * and can be set, per path, to answer badly. Each data-driven slot signs in with a provider name
 * and a key, builds a client from `settings()` and awaits one call: an upload by magnet, picked
 * file or address, `checkMagnetStatus`, `getTorrentInfo` or `unlockStreamingUrl`. It then checks
 * the result and the recorded requests: method, path, bearer header and form fields. Scenes given
 * to `applyScene` or `signInWith` choose the failure. The two log checks rely on QtTest running
 * slots in declaration order, so they run last.
 */
#include "debrid_fixture.h"
#include "form_data.h"
#include "test_support.h"

#include "services/pocketbase/pocketbase_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace DebridTesting;
using TestSupport::await;

// Each private slot is one QtTest function, and each `_data` slot fills the rows of the slot with
// the same name. The server objects, `signInWith`, `settings()` and the helper functions used here
// come from `DebridTestBase` or the included support headers.
class AllDebridClientTest : public DebridTestBase
{
    Q_OBJECT

    // The job of a status or information row: `owner`'s, its magnet and file answers replaced
    // when the row gives them, with the row's scene on the status call (or on the file call).
    QString jobOfARow(const QString &owner, const AllDebridStandIn::JobScript &script, const QByteArray &magnets,
        const QByteArray &files, const QString &scene)
    {
        // The returned id is the one the status and file answers must be tied to, and the caller
        // passes it on to the client call.
        const QString id = m_allDebrid->addJob(owner, script);
        // An empty byte array keeps the answer the server already builds for the scripted job.
        // Only rows that give their own JSON replace it.
        if (!magnets.isEmpty())
            m_allDebrid->setMagnetsAnswer(id, jsonValue(magnets));
        if (!files.isEmpty())
            m_allDebrid->setFilesAnswer(id, jsonValue(withId(files, id)));
        // This scene is sent to the files path instead, so the status call still succeeds and the
        // failure shows only on the second request. Every other scene, the empty one included, is
        // given to `applyScene` for the status path.
        if (scene == QLatin1String("files server error"))
            applyScene(*m_allDebrid, QStringLiteral("/v4/magnet/files"), QStringLiteral("server error"));
        else
            applyScene(*m_allDebrid, QStringLiteral("/v4.1/magnet/status"), scene);
        return id;
    }

private Q_SLOTS:
    // The operation column picks one of the three upload calls. `expectedFileName` is empty for
    // magnets, which go as a form field with no file part.
    void allDebridUploadsOnTheWire_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedFileName");
        // The final check compares the decoded `magnets[]` field with this value, so `+` and `&`
        // must survive url-encoding without splitting the field or turning into spaces.
        QTest::newRow("magnet with + and &") << "magnet" << trickyMagnet << "";
        QTest::newRow("magnet with accents")
            << "magnet" << QStringLiteral("magnet:?xt=urn:btih:abc&dn=Amélie 2001") << "";
        QTest::newRow("picked file") << "file"
                                     << "Mon Film (2010).torrent"
                                     << "Mon Film (2010).torrent";
        // The value is a path that gets appended to `m_files->baseUrl()`. The client fetches it
        // and uploads the bytes under the path's last segment as the part's file name.
        QTest::newRow("file by address") << "address"
                                         << "/api/files/media/r1x2y3/fixture_movie.torrent"
                                         << "fixture_movie.torrent";
    }

    void allDebridUploadsOnTheWire()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(QString, expectedFileName);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridService client(settings());

        // An empty optional would mean the call produced no result at all, which the next check
        // rejects.
        std::optional<AllDebridUploadResult> result;
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(value));
        else if (operation == QLatin1String("file"))
            result = await(client.uploadTorrentFile(PickedFile{value, torrentBytes().size(), pickedFile(value)}));
        else
            result = await(client.uploadTorrent(m_files->baseUrl().toString() + value));

        QVERIFY(result);
        QVERIFY2(result->success, qPrintable(result->error.value_or(QString())));
        // A missing id and an id whose text does not read as a positive number both fail here.
        QVERIFY(result->id && result->id->toLongLong() > 0);
        // Exactly one request: the upload is not retried and is not followed by a status call.
        QCOMPARE(m_allDebrid->requests().size(), 1);
        const RecordedRequest sent = m_allDebrid->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        // The key travels only as a bearer token, never in the URL.
        QCOMPARE(sent.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
        if (operation == QLatin1String("magnet")) {
            QCOMPARE(sent.path, QStringLiteral("/v4/magnet/upload"));
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            const QList<QPair<QString, QString>> expected{{QStringLiteral("magnets[]"), value}};
            // The list comparison also fails on any extra field, for example a key sent a second
            // time in the form.
            QCOMPARE(FormData::fields(sent), expected);
        } else {
            QCOMPARE(sent.path, QStringLiteral("/v4/magnet/upload/file"));
            // The file and address uploads both go multipart to the same path.
            QVERIFY(FormData::isMultipart(sent));
            const auto parts = m_allDebrid->uploadedParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first().name, QStringLiteral("files[]"));
            QCOMPARE(parts.first().fileName, expectedFileName);
            // For the address row this also shows that the bytes fetched from `m_files` reach the
            // service unchanged.
            QCOMPARE(parts.first().data, torrentBytes());
        }
        // Exactly one fetch from the file host, and it carries no Authorization header, so the
        // service key is never sent to that other server.
        if (operation == QLatin1String("address")) {
            QCOMPARE(m_files->requests().size(), 1);
            QVERIFY(!m_files->requests().first().hasHeader("Authorization"));
        }
    }

    // Crosses the three upload operations with each failure scene, then adds rows that fit only
    // one operation. `requests` counts what reached `m_allDebrid`, and `failure` is compared with
    // `failureName(result->failure)`.
    void allDebridUploadAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("magnet");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error"); // a trailing '*' matches the beginning only
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("failure"); // the failure's name
        QTest::addColumn<QString>("code"); // the service's own code, "" for none

        // A well-formed magnet, so any failure in these rows comes from the scene and not from the
        // input.
        const QString good = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567");
        // Errors read "CODE: message". An HTTP 500 is reported with the code INTERNAL and the
        // failure kind serviceDown.
        const QString http500 = QStringLiteral("INTERNAL: Internal server error");
        const QString badKey = QStringLiteral("AUTH_BAD_APIKEY: The auth apikey is invalid");
        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("file"), QStringLiteral("address")};
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            QTest::newRow(op + ": accepted") << operation << "" << good << true << "" << 1 << "none"
                                             << "";
            // The slow answer still lands inside the client's timeout, so the outcome matches the
            // accepted row.
            QTest::newRow(op + ": slow answer") << operation << "slow" << good << true << "" << 1 << "none"
                                                << "";
            QTest::newRow(op + ": HTTP 500")
                << operation << "server error" << good << false << http500 << 1 << "serviceDown"
                << "INTERNAL";
            // The text after the prefix comes from the JSON parser, so the row only fixes the
            // beginning.
            QTest::newRow(op + ": body not JSON")
                << operation << "not json" << good << false << "Invalid JSON: *" << 1 << "other"
                << "";
            QTest::newRow(op + ": success without data fields")
                << operation << "missing fields" << good << false << "Invalid response format" << 1 << "other"
                << "";
            // The connection closes before the server records a request, so zero are counted. A
            // lone `*` accepts any non-empty error text.
            QTest::newRow(op + ": dropped connection")
                << operation << "dropped" << good << false << "*" << 0 << "serviceDown"
                << "";
            QTest::newRow(op + ": key the service rejects")
                << operation << "wrong key" << good << false << badKey << 1 << "badKey"
                << "AUTH_BAD_APIKEY";
            // With no key the client refuses before any request is sent, so the count is 0.
            QTest::newRow(op + ": no key")
                << operation << "no key" << good << false << "API key not found" << 0 << "missingKey"
                << "";
            // A key stored under another provider does not count for alldebrid. The padded,
            // capitalised name in the next row is refused the same way.
            QTest::newRow(op + ": key stored for Offcloud")
                << operation << "offcloud named" << good << false << "API key not found" << 0 << "missingKey"
                << "";
            QTest::newRow(op + ": key stored for Offcloud, name padded")
                << operation << "offcloud named, padded" << good << false << "API key not found" << 0 << "missingKey"
                << "";
        }
        // Only the magnet call sends the text as it is, so the service's own rejection code is
        // reported as badLink.
        QTest::newRow("magnet: rejected magnet")
            << "magnet"
            << ""
            << "not a magnet" << false << "MAGNET_INVALID_URI: This magnet is not valid" << 1 << "badLink"
            << "MAGNET_INVALID_URI";
        // An empty magnet gets MAGNET_NO_URI from the server, which is also reported as badLink.
        QTest::newRow("magnet: answer status error") << "magnet"
                                                     << ""
                                                     << "" << false << "MAGNET_NO_URI: No magnet sent" << 1 << "badLink"
                                                     << "MAGNET_NO_URI";
        // The torrent cannot be fetched from the file host, so nothing reaches the service. The
        // failure kind is other.
        QTest::newRow("address: torrent not found")
            << "address"
            << "missing torrent" << good << false << "Failed to download torrent file" << 0 << "other"
            << "";
    }

    void allDebridUploadAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, scene);
        QFETCH(QString, magnet);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(int, requests);
        QFETCH(QString, failure);
        QFETCH(QString, code);

        // Scenes that concern the key are played through the sign-in. All others use the default
        // provider name and key.
        if (scene == QLatin1String("no key"))
            signInWith(QStringLiteral("alldebrid"), QString());
        else if (scene == QLatin1String("offcloud named"))
            signInWith(QStringLiteral("offcloud"), allDebridKey);
        else if (scene == QLatin1String("offcloud named, padded"))
            signInWith(QStringLiteral(" Offcloud "), allDebridKey);
        else if (scene == QLatin1String("wrong key"))
            signInWith(QStringLiteral("alldebrid"), QStringLiteral("not-a-known-key"));
        else
            signInWith(QStringLiteral("alldebrid"), allDebridKey);
        // The file and address uploads share the multipart path, so the scene is set on that path
        // for both.
        const QString path = operation == QLatin1String("magnet") ? QStringLiteral("/v4/magnet/upload")
                                                                  : QStringLiteral("/v4/magnet/upload/file");
        // Every scene is passed here, key scenes included.
        applyScene(*m_allDebrid, path, scene);
        // The file host does not serve `gone.torrent`, which makes the address fetch fail.
        const QString torrentPath = scene == QLatin1String("missing torrent")
            ? QStringLiteral("/api/files/media/r1x2y3/gone.torrent")
            : QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent");

        // Connections closed so far are counted first, so the dropped check measures only this
        // call.
        const int droppedBefore = m_closing->connections();
        AllDebridService client(settings());
        std::optional<AllDebridUploadResult> result;
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(magnet));
        else if (operation == QLatin1String("file"))
            result = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("a.torrent"), 0, pickedFile(QStringLiteral("a.torrent"))}));
        else
            result = await(client.uploadTorrent(m_files->baseUrl().toString() + torrentPath));

        // Counted before the result is examined, so a call that should stop before any request is
        // caught even when its result looks right.
        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (scene == QLatin1String("dropped"))
            QVERIFY(m_closing->connections() > droppedBefore);
        // Without a usable key, an upload by address returns an empty optional rather than a
        // failure result, and it also skips the fetch from the file host.
        if (operation == QLatin1String("address")
            && (scene == QLatin1String("no key") || scene.startsWith(QLatin1String("offcloud named")))) {
            QVERIFY(!result); // an upload by address without a key gives nothing at all
            QCOMPARE(m_files->requests().size(), 0);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->success, success);
        QCOMPARE(failureName(result->failure), failure);
        QCOMPARE(result->errorCode.value_or(QString()), code);
        if (success) {
            QVERIFY(result->id.has_value());
            QVERIFY(!result->error.has_value());
            return;
        }
        QVERIFY(!result->id.has_value());
        QVERIFY(result->error.has_value());
        // Example: "Invalid JSON: *" is chopped to "Invalid JSON: ", which has 14 characters. The
        // error must start with it and have more than 14 characters. For a lone "*" the prefix is
        // empty, so any non-empty error passes.
        if (error.endsWith(QLatin1Char('*')))
            QVERIFY2(result->error->startsWith(error.chopped(1)) && result->error->size() > error.size() - 1,
                qPrintable(*result->error));
        else
            QCOMPARE(*result->error, error);
        // No error text may contain the key or a plain http address.
        QVERIFY(!result->error->contains(allDebridKey));
        QVERIFY2(!result->error->contains(QLatin1String("http://")), qPrintable(*result->error));
    }

    // The upload answer's first entry decides the result. Each row puts one kind of id, error or
    // ready flag into that entry, for both the magnet call and the file call.
    void allDebridUploadIds_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("entry"); // the first entry the upload answer lists
        QTest::addColumn<QString>("id"); // empty: "Invalid response format"
        QTest::addColumn<bool>("ready"); // the job is finished at its upload

        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("file")};
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            // 2^53+1 cannot be held exactly by a double and would round to 9007199254740992. The
            // expected text keeps every digit.
            QTest::newRow(op + ": integer beyond 2^53")
                << operation << json("{'id':9007199254740993}") << "9007199254740993" << false;
            QTest::newRow(op + ": text") << operation << json("{'id':'a1b2'}") << "a1b2" << false;
            // Null, empty text, a fraction, 1e20 (beyond the qint64 range), and a boolean are each
            // not a usable id. They give "Invalid response format".
            QTest::newRow(op + ": null") << operation << json("{'id':null}") << "" << false;
            QTest::newRow(op + ": empty text") << operation << json("{'id':''}") << "" << false;
            QTest::newRow(op + ": fraction") << operation << json("{'id':12.5}") << "" << false;
            QTest::newRow(op + ": out of range") << operation << json("{'id':1e20}") << "" << false;
            QTest::newRow(op + ": boolean") << operation << json("{'id':true}") << "" << false;
            // An entry that carries an error is a rejection of the link, not a format problem. It
            // maps to badLink with the service code.
            QTest::newRow(op + ": rejected entry")
                << operation << json("{'error':{'code':'MAGNET_INVALID_URI','message':'This magnet is not valid'}}")
                << "" << false;
            QTest::newRow(op + ": ready at upload")
                << operation << json("{'id':318000042,'ready':true}") << "318000042" << true;
            QTest::newRow(op + ": not ready") << operation << json("{'id':318000042,'ready':false}") << "318000042"
                                             << false;
            // `ready` counts only as a JSON boolean. The text 'true' reads as not ready.
            QTest::newRow(op + ": ready as text")
                << operation << json("{'id':318000042,'ready':'true'}") << "318000042" << false;
        }
    }

    void allDebridUploadIds()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, entry);
        QFETCH(QString, id);
        QFETCH(bool, ready);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const bool magnet = operation == QLatin1String("magnet");
        const QByteArray list = magnet ? "magnets" : "files";
        // The upload answer lists its entries under "magnets" for magnet uploads and "files" for
        // file uploads. The row's entry is spliced in as the first and only entry.
        m_allDebrid->setAnswer(magnet ? QStringLiteral("/v4/magnet/upload") : QStringLiteral("/v4/magnet/upload/file"),
            "{\"status\":\"success\",\"data\":{\"" + list + "\":[" + entry + "]}}");

        AllDebridService client(settings());
        // Default-built so both branches can assign the awaited value.
        AllDebridUploadResult result;
        if (magnet)
            result = await(client.uploadMagnet(trickyMagnet));
        else
            result = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("i.torrent"), 0, pickedFile(QStringLiteral("i.torrent"))}));
        const QString refused = QStringLiteral("MAGNET_INVALID_URI");
        // The expected result is chosen in order: a refusal code in the entry, then an empty id
        // meaning a format error, then success with the row's id and ready flag.
        if (entry.contains(refused.toUtf8()))
            QCOMPARE(result,
                (AllDebridUploadResult{std::nullopt, false, refused + QStringLiteral(": This magnet is not valid"),
                    false, DebridFailure::badLink, refused}));
        else if (id.isEmpty())
            QCOMPARE(result,
                (AllDebridUploadResult{
                    std::nullopt, false, QStringLiteral("Invalid response format"), false, DebridFailure::other}));
        else
            QCOMPARE(result, (AllDebridUploadResult{id, true, std::nullopt, ready}));
    }

    // `expected` is one of the ready, processing, failed or none numbers that `statusNumber` gives
    // a result, with none for no result at all. Two requests mean the status said finished (code
    // 4) and the client then asked `/v4/magnet/files` for the link.
    void allDebridJobState_data()
    {
        QTest::addColumn<QByteArray>("magnets"); // "" leaves the stand-in's own status answer
        QTest::addColumn<QByteArray>("files"); // "" leaves the stand-in's own files answer
        QTest::addColumn<int>("runningChecks");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("episode"); // "S01E02": the record is that episode; "": a movie

        const QByteArray own;
        // With no running checks and no failure, the job is finished at once. The `*` link accepts
        // any link under the server's web base `/f/`.
        QTest::newRow("cached job") << own << own << 0 << false << "" << ready << "*" << 2 << "";
        // Two running checks make the first status call report processing, and the files are not
        // asked for.
        QTest::newRow("running job") << own << own << 2 << false << "" << processing << "" << 1 << "";
        QTest::newRow("failed job") << own << own << 0 << true << "" << failed << "" << 1 << "";
        QTest::newRow("slow answer") << own << own << 0 << false << "slow" << ready << "*" << 2 << "";
        // From a list only the first entry counts: its statusCode 4 wins over the later 0.
        QTest::newRow("list, first ready")
            << json("[{'statusCode':4},{'statusCode':0}]") << own << 0 << false << "" << ready << "*" << 2 << "";
        // A single object is read like a one-entry list.
        QTest::newRow("one object") << json("{'statusCode':4,'filename':'a'}") << own << 0 << false << "" << ready
                                    << "*" << 2 << "";
        // `e` holds the entries of a folder. The video with size 2 at the top level beats the
        // size-1 video inside "Pack", so the search goes through the whole tree.
        QTest::newRow("largest video of the tree")
            << own
            << json("[{'id':ID,'files':[{'n':'Pack','e':[{'n':'a.mkv','s':1,'l':'https://h/f/1'}]},"
                    "{'n':'b.mkv','s':2,'l':'https://h/f/2'}]}]")
            << 0 << false << "" << ready << "https://h/f/2" << 2 << "";
        // An id given as JSON text still matches the job's id.
        QTest::newRow("id given as text") << own << json("[{'id':'ID','files':[{'n':'a.mkv','l':'https://h/f/7'}]}]")
                                          << 0 << false << "" << ready << "https://h/f/7" << 2 << "";
        // A season pack whose first entry is a text file, with a featurette of the season.
        const QByteArray pack = json("[{'id':ID,'files':[{'n':'Harbor.Lights.S01','e':[{'n':'Harbor.Lights.S01.1080p."
                                     "nfo','s':4000,'l':'https://h/f/0'},"
                                     "{'n':'Harbor.Lights.S01.Bonus.Featurette.mkv','s':900000000,'l':'https://h/f/1'},"
                                     "{'n':'Harbor.Lights.S01E01.1080p.mkv','s':1500000000,'l':'https://h/f/2'},"
                                     "{'n':'Harbor.Lights.S01E02.1080p.mkv','s':1400000000,'l':'https://h/f/3'},"
                                     "{'n':'Harbor.Lights.S01E02.1080p.srt','s':60000,'l':'https://h/f/4'}]}]}]");
        // The asked episode picks its own .mkv and not the subtitle file of the same episode.
        QTest::newRow("pack: the asked episode")
            << own << pack << 0 << false << "" << ready << "https://h/f/3" << 2 << "S01E02";
        // The featurette has a season tag but no episode number, so it is not taken as episode 1
        // even though it is a video.
        QTest::newRow("pack: episode 1, not the featurette")
            << own << pack << 0 << false << "" << ready << "https://h/f/2" << 2 << "S01E01";
        // A pack without the asked episode gives a failed status rather than another file.
        QTest::newRow("pack: an episode it lacks") << own << pack << 0 << false << "" << failed << "" << 2 << "S01E07";
        // With no episode asked, the largest video wins: E01 at 1500000000 bytes over E02 at
        // 1400000000 and the featurette at 900000000. The .nfo is not a video.
        QTest::newRow("pack: a movie takes the largest video")
            << own << pack << 0 << false << "" << ready << "https://h/f/2" << 2 << "";
        // Without any video file the finished job still counts as failed.
        QTest::newRow("only a text and subtitles") << own
                                                   << json("[{'id':ID,'files':[{'n':'a.nfo','s':9,'l':'https://h/f/"
                                                           "0'},{'n':'a.srt','s':9,'l':'https://h/f/1'}]}]")
                                                   << 0 << false << "" << failed << "" << 2 << "";
        // An empty list and an answer that is neither list nor object say nothing about the job,
        // so the result is none after one request.
        QTest::newRow("empty list") << json("[]") << own << 0 << false << "" << none << "" << 1 << "";
        QTest::newRow("neither list nor object") << json("'ready'") << own << 0 << false << "" << none << "" << 1 << "";
        QTest::newRow("4, empty file tree")
            << own << json("[{'id':ID,'files':[]}]") << 0 << false << "" << failed << "" << 2 << "";
        // A file with no link is skipped even though it is a video with a size.
        QTest::newRow("4, a file without link is passed over")
            << own << json("[{'id':ID,'files':[{'n':'a.mkv','s':1},{'n':'b.mkv','l':'https://h/f/2'}]}]") << 0 << false
            << "" << ready << "https://h/f/2" << 2 << "";
        // Files listed for another id are not this job's, so the job counts as failed.
        QTest::newRow("4, files of another job")
            << own << json("[{'id':1,'files':[{'n':'a.mkv','l':'https://h/f/1'}]}]") << 0 << false << "" << failed << ""
            << 2 << "";
        QTest::newRow("4, files entry with an error")
            << own << json("[{'id':ID,'error':{'code':'MAGNET_NOT_READY','message':'Not ready'}}]") << 0 << false << ""
            << failed << "" << 2 << "";
        // The files call failing is no verdict on the job: none, after both requests.
        QTest::newRow("4, files call fails")
            << own << own << 0 << false << "files server error" << none << "" << 2 << "";
        // Codes 0 to 3 mean the job is still running, so no files are asked for.
        QTest::newRow("0 queued") << json("{'statusCode':0}") << own << 0 << false << "" << processing << "" << 1 << "";
        QTest::newRow("1 downloading") << json("{'statusCode':1}") << own << 0 << false << "" << processing << "" << 1
                                       << "";
        QTest::newRow("2 compressing") << json("{'statusCode':2}") << own << 0 << false << "" << processing << "" << 1
                                       << "";
        QTest::newRow("3 uploading") << json("{'statusCode':3}") << own << 0 << false << "" << processing << "" << 1
                                     << "";
        // Codes 5 and 11, and any missing, fractional, too large, negative or text statusCode in
        // the rows below, give failed after the status call alone.
        QTest::newRow("5 upload fail") << json("{'statusCode':5}") << own << 0 << false << "" << failed << "" << 1
                                       << "";
        QTest::newRow("11 error") << json("{'statusCode':11}") << own << 0 << false << "" << failed << "" << 1 << "";
        QTest::newRow("no statusCode") << json("{'filename':'a'}") << own << 0 << false << "" << failed << "" << 1
                                       << "";
        QTest::newRow("statusCode 4.5") << json("{'statusCode':4.5}") << own << 0 << false << "" << failed << "" << 1
                                        << "";
        QTest::newRow("statusCode 1e20") << json("{'statusCode':1e20}") << own << 0 << false << "" << failed << "" << 1
                                         << "";
        QTest::newRow("statusCode -1") << json("{'statusCode':-1}") << own << 0 << false << "" << failed << "" << 1
                                       << "";
        QTest::newRow("statusCode as text")
            << json("{'statusCode':'4'}") << own << 0 << false << "" << failed << "" << 1 << "";
        // An answer that says nothing of the job is no verdict on it: the job is asked again.
        QTest::newRow("HTTP 500") << own << own << 0 << false << "server error" << none << "" << 1 << "";
        QTest::newRow("body not JSON") << own << own << 0 << false << "not json" << none << "" << 1 << "";
        QTest::newRow("success without magnets")
            << own << own << 0 << false << "missing fields" << none << "" << 1 << "";
        // A dropped connection leaves no recorded request and no verdict.
        QTest::newRow("dropped connection") << own << own << 0 << false << "dropped" << none << "" << 0 << "";
        // A job that belongs to another key is reported as failed, not as none.
        QTest::newRow("job of another key") << own << own << 0 << false << "other key" << failed << "" << 1 << "";
        QTest::newRow("no key") << own << own << 0 << false << "no key" << none << "" << 0 << "";
    }

    void allDebridJobState()
    {
        QFETCH(QByteArray, magnets);
        QFETCH(QByteArray, files);
        QFETCH(int, runningChecks);
        QFETCH(bool, fails);
        QFETCH(QString, scene);
        QFETCH(int, expected);
        QFETCH(QString, link);
        QFETCH(int, requests);
        QFETCH(QString, episode);

        // The no-key scene signs in with an empty key. Every other scene uses the known key.
        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = runningChecks;
        script.fails = fails;
        // The owner decides which key the server ties the job to. "someone-else" makes the job
        // foreign to the signed-in key.
        const QString owner = scene == QLatin1String("other key") ? QStringLiteral("someone-else") : allDebridKey;
        const QString id = jobOfARow(owner, script, magnets, files, scene);

        AllDebridService client(settings());
        const auto result
            = await(client.checkMagnetStatus(id, EpisodeCode::find(episode, EpisodeCode::Start::Anywhere)));
        QCOMPARE(statusNumber(result), expected);
        if (result) {
            QCOMPARE(result->id, id);
            // `*` accepts any link under the server's web base. Otherwise the link must match
            // exactly, with an empty column meaning no link.
            if (link == QLatin1String("*"))
                QVERIFY(result->link
                    && result->link->startsWith(m_allDebrid->webBase().toString() + QStringLiteral("/f/")));
            else
                QCOMPARE(result->link.value_or(QString()), link);
        }
        const auto sent = m_allDebrid->requests();
        QCOMPARE(sent.size(), requests);
        // Every request, status and files alike, is a form POST with the bearer key.
        for (const auto &request : sent) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
            QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        }
        if (requests == 0)
            return;
        // The status call sends the id as `id`, while the files call below sends it as `id[]`.
        QCOMPARE(sent.first().path, QStringLiteral("/v4.1/magnet/status"));
        QCOMPARE(FormData::fields(sent.first()), (QList<QPair<QString, QString>>{{QStringLiteral("id"), id}}));
        if (requests == 2) {
            QCOMPARE(sent.at(1).path, QStringLiteral("/v4/magnet/files"));
            QCOMPARE(FormData::fields(sent.at(1)), (QList<QPair<QString, QString>>{{QStringLiteral("id[]"), id}}));
        }
    }

    // A job check that fails says why: the job failed (with the service's status text), or the key
    // is refused, which says nothing of the job.
    void allDebridJobFailureKinds_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("code");

        // For a failed job the code is the service's status text, not an error code.
        QTest::newRow("failed job") << "fails"
                                    << "jobFailed"
                                    << "Upload fail";
        // Asking about another key's job returns MAGNET_INVALID_ID, which is reported as a failed
        // job.
        QTest::newRow("job of another key") << "other key"
                                            << "jobFailed"
                                            << "MAGNET_INVALID_ID";
        // A refused key is reported as badKey, kept apart from a job failure.
        QTest::newRow("key the service rejects") << "wrong key"
                                                 << "badKey"
                                                 << "AUTH_BAD_APIKEY";
    }

    void allDebridJobFailureKinds()
    {
        QFETCH(QString, scene);
        QFETCH(QString, failure);
        QFETCH(QString, code);

        AllDebridStandIn::JobScript script;
        script.fails = scene == QLatin1String("fails");
        const QString owner = scene == QLatin1String("other key") ? QStringLiteral("someone-else") : allDebridKey;
        const QString id = m_allDebrid->addJob(owner, script);
        // The job is created before the sign-in, so with the wrong key the job still exists but
        // cannot be seen.
        signInWith(QStringLiteral("alldebrid"),
            scene == QLatin1String("wrong key") ? QStringLiteral("not-a-known-key") : allDebridKey);

        AllDebridService client(settings());
        const auto result = await(client.checkMagnetStatus(id));
        QCOMPARE(statusNumber(result), failed);
        // QCOMPARE returns from the test on a mismatch, so `result` is known to hold a failed
        // status here.
        QCOMPARE(failureName(result->failure), failure);
        QCOMPARE(result->errorCode.value_or(QString()), code);
    }

    // The retired status call answers as the service does, so a client that still asks it fails.
    void allDebridRetiredStatusCall()
    {
        // A bare network manager skips the client and calls the old path directly, as an outdated
        // client would.
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_allDebrid->apiBase().toString() + QStringLiteral("/v4/magnet/status")));
        request.setRawHeader("Authorization", "Bearer " + allDebridKey.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        std::unique_ptr<QNetworkReply> reply(network.post(request, "id=" + id.toUtf8()));
        // QTRY_VERIFY keeps the event loop running until the reply finishes or its default timeout
        // passes.
        QTRY_VERIFY(reply->isFinished());
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // The answer is an error with the DISCONTINUED code, not a status.
        QCOMPARE(answer.value(QLatin1String("status")).toString(), QStringLiteral("error"));
        QCOMPARE(answer.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString(),
            QStringLiteral("DISCONTINUED"));
    }

    // The stand-in takes the key only as a bearer token, as the service documents it: an unlock
    // that sends it as a form field alone is refused, the same unlock with the header passes.
    void allDebridUnlockWantsTheBearer_data()
    {
        QTest::addColumn<bool>("bearer");
        QTest::addColumn<bool>("keyField");
        QTest::addColumn<QString>("code"); // "": success
        QTest::newRow("key as a form field only") << false << true << "AUTH_MISSING_APIKEY";
        QTest::newRow("no key at all") << false << false << "AUTH_MISSING_APIKEY";
        QTest::newRow("bearer") << true << false << "";
        QTest::newRow("bearer and the field") << true << true << "";
    }

    void allDebridUnlockWantsTheBearer()
    {
        QFETCH(bool, bearer);
        QFETCH(bool, keyField);
        QFETCH(QString, code);

        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        AllDebridService client(settings());
        // A real file link of a finished job is needed so that a refusal can only come from how
        // the key is sent.
        const auto info = await(client.getTorrentInfo(id));
        QVERIFY(info && info->links && !info->links->isEmpty());
        const QString link = info->links->first().link;

        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_allDebrid->apiBase().toString() + QStringLiteral("/v4/link/unlock")));
        if (bearer)
            request.setRawHeader("Authorization", "Bearer " + allDebridKey.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // The key goes as a form field only when the row asks for it. The link is percent-encoded
        // so its own `&` and `=` stay inside the field.
        QByteArray form = "agent=Zerlith&link=" + QUrl::toPercentEncoding(link);
        if (keyField)
            form += "&apikey=" + QUrl::toPercentEncoding(allDebridKey);
        std::unique_ptr<QNetworkReply> reply(network.post(request, form));
        // Waits up to 10000 ms for the reply.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (code.isEmpty()) {
            QCOMPARE(answer.value(QLatin1String("status")).toString(), QStringLiteral("success"));
            // On success the returned link is the one the server maps this file link to.
            QCOMPARE(answer.value(QLatin1String("data")).toObject().value(QLatin1String("link")).toString(),
                m_allDebrid->directLinkFor(link));
        } else {
            QCOMPARE(answer.value(QLatin1String("status")).toString(), QStringLiteral("error"));
            QCOMPARE(answer.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString(), code);
        }
    }

    void allDebridJobRunsToReady()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridService client(settings());
        // The lambda dereferences `id`, so the upload inside the helper has to succeed before the
        // job is followed.
        expectAJobToRunToReady(*m_allDebrid, client, [](const AllDebridUploadResult &upload) { return *upload.id; });
    }

    // `getTorrentInfo` gives a name and a flat file list. The request count shows whether the
    // files call was made after the status call.
    void allDebridTorrentInfo_data()
    {
        QTest::addColumn<QByteArray>("magnets");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<UnifiedFile>>("expectedFiles");
        QTest::addColumn<int>("requests");

        const QByteArray own;
        const QList<UnifiedFile> noFiles;
        // The file size 1572864000 is 1500 × 1048576. `*` means any link under the server's web
        // base.
        QTest::newRow("ready job of the stand-in")
            << own << own << "" << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"), QStringLiteral("*"),
                   1572864000}}
            << 2;
        // Folders are flattened depth first and are not listed themselves: e1.mkv, then
        // Subs/e1.srt, then nfo.txt.
        QTest::newRow("folders flattened, in order")
            << own
            << json("[{'id':ID,'files':[{'n':'Pack','e':[{'n':'e1.mkv','s':700,'l':'https://h/f/1'},"
                    "{'n':'Subs','e':[{'n':'e1.srt','s':2,'l':'https://h/f/2'}]}]},{'n':'nfo.txt','s':1,'l':'https://h/"
                    "f/3'}]}]")
            << "" << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{{QStringLiteral("e1.mkv"), QStringLiteral("https://h/f/1"), 700},
                   {QStringLiteral("e1.srt"), QStringLiteral("https://h/f/2"), 2},
                   {QStringLiteral("nfo.txt"), QStringLiteral("https://h/f/3"), 1}}
            << 2;
        // An empty entry becomes "Unknown" with no link and size 0. A size of 1e300 is out of
        // range and reads as 0.
        QTest::newRow("gaps filled, sizes out of range read as 0")
            << own << json("[{'id':ID,'files':[{'n':'b.mkv','l':'https://h/f/b','s':2},{},{'n':'c','s':1e300}]}]") << ""
            << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{{QStringLiteral("b.mkv"), QStringLiteral("https://h/f/b"), 2},
                   {QStringLiteral("Unknown"), QString(), 0}, {QStringLiteral("c"), QString(), 0}}
            << 2;
        // An unfinished job, in object form here and in list form for the failed one below, keeps
        // its name but lists no files, and the files call is not made.
        QTest::newRow("running job: no files yet")
            << json("{'filename':'Show.S01','statusCode':1}") << own << "" << true << "Show.S01" << noFiles << 1;
        QTest::newRow("failed job: no files")
            << json("[{'filename':'Show.S01','statusCode':5}]") << own << "" << true << "Show.S01" << noFiles << 1;
        // Without a filename the name is "Unknown", but the files are still fetched and listed.
        QTest::newRow("no name") << json("{'statusCode':4}") << own << "" << true << "Unknown"
                                 << QList<UnifiedFile>{{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"),
                                        QStringLiteral("*"), 1572864000}}
                                 << 2;
        // An error entry in the files answer drops the whole info, unlike an empty file entry,
        // which is filled in.
        QTest::newRow("files entry with an error")
            << own << json("[{'id':ID,'error':{'code':'MAGNET_NOT_READY','message':'Not ready'}}]") << "" << false << ""
            << noFiles << 2;
        QTest::newRow("files call fails") << own << own << "files server error" << false << "" << noFiles << 2;
        QTest::newRow("empty list") << json("[]") << own << "" << false << "" << noFiles << 1;
        QTest::newRow("neither list nor object") << json("7") << own << "" << false << "" << noFiles << 1;
        QTest::newRow("HTTP 500") << own << own << "server error" << false << "" << noFiles << 1;
        QTest::newRow("body not JSON") << own << own << "not json" << false << "" << noFiles << 1;
        QTest::newRow("success without magnets") << own << own << "missing fields" << false << "" << noFiles << 1;
        QTest::newRow("dropped connection") << own << own << "dropped" << false << "" << noFiles << 0;
        QTest::newRow("no key") << own << own << "no key" << false << "" << noFiles << 0;
    }

    void allDebridTorrentInfo()
    {
        QFETCH(QByteArray, magnets);
        QFETCH(QByteArray, files);
        QFETCH(QString, scene);
        QFETCH(bool, found);
        QFETCH(QString, name);
        QFETCH(QList<UnifiedFile>, expectedFiles);
        QFETCH(int, requests);

        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        // Jobs here always belong to the signed-in key, so only the scene and the replaced answers
        // vary.
        const QString id = jobOfARow(allDebridKey, AllDebridStandIn::JobScript(), magnets, files, scene);

        AllDebridService client(settings());
        const auto info = await(client.getTorrentInfo(id));
        QCOMPARE(info.has_value(), found);
        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (!info)
            return;
        QCOMPARE(info->name, name);
        QVERIFY(info->links.has_value());
        QCOMPARE(info->links->size(), expectedFiles.size());
        // Files are compared one by one in order, so the position of each entry is checked too.
        for (int i = 0; i < expectedFiles.size(); ++i) {
            QCOMPARE(info->links->at(i).filename, expectedFiles.at(i).filename);
            QCOMPARE(info->links->at(i).size, expectedFiles.at(i).size);
            if (expectedFiles.at(i).link == QLatin1String("*"))
                QVERIFY(info->links->at(i).link.startsWith(m_allDebrid->webBase().toString() + QStringLiteral("/f/")));
            else
                QCOMPARE(info->links->at(i).link, expectedFiles.at(i).link);
        }
    }

    void allDebridUnlock_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("link");
        // An empty link column means the link is taken from a finished job before the scene is
        // set.
        QTest::newRow("file link of a ready job") << "" << true << 1 << "";
        QTest::newRow("slow answer") << "slow" << true << 1 << "";
        // The server does not know this link, so the unlock returns nothing after one request.
        QTest::newRow("link the service does not know")
            << "" << false << 1 << "https://alldebrid.stand-in.test/f/nothing";
        QTest::newRow("HTTP 500") << "server error" << false << 1 << "";
        QTest::newRow("body not JSON") << "not json" << false << 1 << "";
        QTest::newRow("success without link") << "missing fields" << false << 1 << "";
        // A delayed link comes back empty, and the client treats that as no link.
        QTest::newRow("delayed link") << "delayed" << false << 1 << "";
        QTest::newRow("dropped connection") << "dropped" << false << 0 << "";
        QTest::newRow("no key") << "no key" << false << 0 << "";
    }

    void allDebridUnlock()
    {
        QFETCH(QString, scene);
        QFETCH(bool, unlocked);
        QFETCH(int, requests);
        QFETCH(QString, link);

        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        AllDebridService client(settings());
        // When the info call fails, as in the no-key row, a link is built by hand under `/f/` from
        // the job id. The row still needs some link to pass.
        if (link.isEmpty()) {
            const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
            const auto info = await(client.getTorrentInfo(id));
            if (info)
                link = info->links->first().link;
            else
                link = m_allDebrid->webBase().toString() + QStringLiteral("/f/") + id + QStringLiteral("x0");
            // Clearing the requests makes the counts below cover only the unlock call.
            m_allDebrid->clearRequests();
        }
        // The scene is set only now, so the info call above is never hit by it.
        applyScene(*m_allDebrid, QStringLiteral("/v4/link/unlock"), scene);
        // A link the service still has to fetch from its host comes back empty, with the id of the wait.
        if (scene == QLatin1String("delayed"))
            m_allDebrid->setAnswer(
                QStringLiteral("/v4/link/unlock"), json("{'status':'success','data':{'link':'','delayed':4242}}"));

        const auto direct = await(client.unlockStreamingUrl(link));
        QCOMPARE(direct.has_value(), unlocked);
        if (direct) {
            QCOMPARE(*direct, m_allDebrid->directLinkFor(link));
            // The direct link lives under the server's `/dl/` path, not under the web base of the
            // file links.
            QVERIFY(direct->startsWith(m_allDebrid->baseUrl().toString() + QStringLiteral("/dl/")));
        }
        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (requests == 0)
            return;
        const RecordedRequest sent = m_allDebrid->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QStringLiteral("/v4/link/unlock"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The key travels in the header only.
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("agent"), QStringLiteral("Zerlith")}, {QStringLiteral("link"), link}};
        QCOMPARE(FormData::fields(sent), expected);
    }

    // Every call carries the key as a bearer token, which Qt would send on with a redirect: one to
    // another server is not followed, that server gets nothing at all, and the call fails. A 307
    // on the service's own origin (which keeps the method and the form) is still followed.
    void allDebridRedirectsStayWithTheService_data()
    {
        // `outcome` is what the call gives: the refusal text or "uploaded" for uploads, "error" or
        // "ready" for status, and "none" or "unlocked" for unlock.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("failure: the server sent the request on to another address");
        struct Operation {
            QString name;
            QString failed; // what it gives when the redirect is refused
            QString done;
        };
        // Each operation names what it should give when the redirect is refused and what it gives
        // when the call completes.
        const QList<Operation> operations{{QStringLiteral("magnet upload"), refused, QStringLiteral("uploaded")},
            {QStringLiteral("file upload"), refused, QStringLiteral("uploaded")},
            {QStringLiteral("status"), QStringLiteral("error"), QStringLiteral("ready")},
            {QStringLiteral("unlock"), QStringLiteral("none"), QStringLiteral("unlocked")}};
        // Each operation gets a 302 and a 307 to the other server, and a 307 that stays on the
        // service's own server.
        for (const auto &[operation, failed, done] : operations) {
            const QByteArray op = operation.toUtf8();
            QTest::newRow(op + ": 302 to another server") << operation << 302 << false << failed;
            QTest::newRow(op + ": 307 to another server") << operation << 307 << false << failed;
            QTest::newRow(op + ": 307 on its own server") << operation << 307 << true << done;
        }
    }

    void allDebridRedirectsStayWithTheService()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(QString, outcome);

        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridService client(settings());
        // The job is made finished and owned by the signed-in key, so any failure comes from the
        // redirect.
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        QString link;
        // Only unlock needs a file link. It is fetched before any redirect is set.
        if (operation == QLatin1String("unlock")) {
            const auto info = await(client.getTorrentInfo(id));
            QVERIFY(info && info->links && !info->links->isEmpty());
            link = info->links->first().link;
        }
        // Requests made while setting up are cleared, so only the redirected call is counted.
        m_allDebrid->clearRequests();
        // A second server that must receive nothing at all.
        StandInServer elsewhere;
        QVERIFY(elsewhere.isListening());
        // The API base is moved under `/moved`, and the server sends everything below it back to
        // its own base. The first request hits `/moved` and the followed one hits the real path.
        if (sameOrigin) {
            AppConfig config = AppConfig::current();
            config.allDebridApiBase = QUrl(m_allDebrid->apiBase().toString() + QStringLiteral("/moved"));
            AppConfig::setCurrent(config);
            m_allDebrid->redirectBelow(QStringLiteral("/moved"), status, m_allDebrid->baseUrl());
        } else {
            // An empty prefix sends every path of the service to the other server.
            m_allDebrid->redirectBelow(QString(), status, elsewhere.baseUrl());
        }

        QString seen;
        if (operation == QLatin1String("magnet upload")) {
            seen = await(describe(client.uploadMagnet(trickyMagnet)));
        } else if (operation == QLatin1String("file upload")) {
            const QString name = QStringLiteral("Fixture.torrent");
            seen = await(describe(client.uploadTorrentFile(PickedFile{name, torrentBytes().size(), pickedFile(name)})));
        } else if (operation == QLatin1String("status")) {
            seen = await(describe(client.checkMagnetStatus(id)));
        } else {
            const auto direct = await(client.unlockStreamingUrl(link));
            // A link other than the expected direct one would show the client took an answer it
            // should not have.
            seen = !direct                                    ? QStringLiteral("none")
                : *direct == m_allDebrid->directLinkFor(link) ? QStringLiteral("unlocked")
                                                              : QStringLiteral("another link");
        }
        QCOMPARE(seen, outcome);
        // The other server received nothing, not even the first redirected request.
        QCOMPARE(elsewhere.requests().size(), 0);
        const auto sent = m_allDebrid->requests();
        QVERIFY(!sent.isEmpty());
        // On the service's own server the redirect is followed. Elsewhere exactly one request is
        // made and nothing is retried.
        if (sameOrigin)
            QVERIFY(sent.first().path.startsWith(QLatin1String("/moved"))
                && !sent.last().path.startsWith(QLatin1String("/moved")));
        else
            QCOMPARE(sent.size(), 1);
        // Every request carries the key, including the one made after following the redirect.
        for (const auto &request : sent)
            QCOMPARE(request.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
    }

    // A client that gave up on a slow answer has closed its connection when the answer is due.
    void lateAnswersToGoneClientsAreDropped()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        // A copy of the fixture's timings is changed, so the originals can be put back afterwards.
        Timings timings = m_timings;
        timings.networkInactivityTimeout = std::chrono::milliseconds(200);
        Timings::setCurrent(timings);
        // The upload path is made slow (600) while the inactivity timeout is 200 ms, so the client
        // gives up first and returns the timeout text.
        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload"), AllDebridStandIn::Failure::Slow, 600);
        AllDebridService client(settings());
        QCOMPARE(await(client.uploadMagnet(trickyMagnet)).error,
            std::optional<QString>(QStringLiteral("The server did not answer in time")));

        // Waits until the server has tried to send its late answers to the closed connections.
        QVERIFY(m_allDebrid->waitForLateAnswers());
        // Failures and timings are put back before the next upload, which then succeeds with the
        // same client. The later slots also see normal settings.
        m_allDebrid->clearFailures();
        Timings::setCurrent(m_timings);
        QVERIFY(await(client.uploadMagnet(trickyMagnet)).success);
    }

    // Runs last: everything above was logged while the keys travelled.
    void noLogLineHoldsAKey() { expectNoKeyLogged({QStringLiteral("/v4/magnet/upload")}); }

    // Runs last as well: the answers that held download or file links were logged without them.
    void noLogLineHoldsALink() { expectNoLinkLogged(); }
};

// The class is defined in this .cpp, so its moc output is included at the end of the file for the
// Q_OBJECT code.
ZERLITH_TEST_GUILESS_MAIN(AllDebridClientTest)
#include "alldebrid_client_test.moc"
