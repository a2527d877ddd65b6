/*
 * Tests OffcloudService's uploads, job status checks, job names and link handling against
 * m_offcloud, a local server that records every request and answers from a script. It checks both
 * the wire format of each call and the result the client builds from each scripted answer. Each
 * data-driven slot signs a user in with signInWith and scripts m_offcloud's answer, scene or job.
 * Only then does it build the client from settings(), await its future with await, and compare the
 * outcome and m_offcloud->requests() with the row. The last two slots scan the log written by all
 * earlier cases for keys and download links.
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

// Each private slot is one QtTest case; a slot ending in _data fills the table its namesake reads
// with QFETCH, and the case runs once per newRow.
class OffcloudClientTest : public DebridTestBase
{
    Q_OBJECT

private Q_SLOTS:
    void offcloudUploadsOnTheWire_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        // Per the row name, this magnet holds + and &; the form field read back must still equal
        // it character for character, so neither may be taken as a separator or a space.
        QTest::newRow("magnet with + and &") << "magnet" << trickyMagnet;
        // The url field must come back exactly as this text, so its "+" and "%20" have to reach
        // the server as written.
        QTest::newRow("address of a stored torrent")
            << "address"
            << "http://127.0.0.1:8090/api/files/media/r1x2y3/a+b%20c.torrent?token=";
        // The non-ASCII letter and the parentheses must survive into the multipart part's file
        // name, which is compared with this value.
        QTest::newRow("picked file") << "file"
                                     << "Série S01 (FR).torrent";
    }

    void offcloudUploadsOnTheWire()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());

        OffcloudUploadResult result;
        // The operation column picks the client call; the file case wraps the bytes from
        // pickedFile in a PickedFile whose size is that of torrentBytes().
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(value));
        else if (operation == QLatin1String("address"))
            result = await(client.uploadTorrent(value));
        else
            result = await(client.uploadTorrentFile(PickedFile{value, torrentBytes().size(), pickedFile(value)}));

        // On failure the client's error text is printed, so a broken row shows why it failed.
        QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
        // The id m_offcloud hands out has 24 characters, so any truncation or reformatting by the
        // client shows up as a size mismatch.
        QCOMPARE(result.requestId.value_or(QString()).size(), 24);
        QCOMPARE(m_offcloud->requests().size(), 1);
        const RecordedRequest sent = m_offcloud->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QStringLiteral("/api/cloud"));
        // The key travels only as the single "key" query item, with no Authorization header; the
        // three checks together pin that down.
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), offcloudKey);
        QCOMPARE(sent.query.queryItems().size(), 1);
        QVERIFY(!sent.hasHeader("Authorization"));
        // A picked file goes as multipart with one part named "url" holding the file's bytes;
        // magnets and addresses go as a URL-encoded form whose only field is "url".
        if (operation == QLatin1String("file")) {
            QVERIFY(FormData::isMultipart(sent));
            const auto parts = m_offcloud->uploadedParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first().name, QStringLiteral("url"));
            QCOMPARE(parts.first().fileName, value);
            QCOMPARE(parts.first().data, torrentBytes());
        } else {
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            const QList<QPair<QString, QString>> expected{{QStringLiteral("url"), value}};
            QCOMPARE(FormData::fields(sent), expected);
        }
    }

    void offcloudUploadAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QByteArray>("answer"); // set as the stand-in's answer when given
        QTest::addColumn<bool>("success");
        // For example, "5f*" accepts any id that starts with "5f" and is longer than those two
        // characters.
        QTest::addColumn<QString>("result"); // the id, or the error; a trailing '*' matches the beginning
        QTest::addColumn<int>("requests");

        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("address"), QStringLiteral("file")};
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            // Each operation gets the same sixteen rows, so uploading a magnet, an address or a
            // file must map every answer to the same result.
            QTest::newRow(op + ": accepted") << operation << "" << QByteArray() << true << "5f*" << 1;
            QTest::newRow(op + ": slow answer") << operation << "slow" << QByteArray() << true << "5f*" << 1;
            // A non-2xx answer yields "HTTP <status>: " followed by the raw body.
            QTest::newRow(op + ": HTTP 500") << operation << "server error" << QByteArray() << false
                                             << "HTTP 500: {\"error\":\"Internal server error\"}" << 1;
            QTest::newRow(op + ": body not JSON")
                << operation << "not json" << QByteArray() << false << "Invalid JSON: *" << 1;
            QTest::newRow(op + ": answer without fields")
                << operation << "missing fields" << QByteArray() << false << "Invalid response format" << 1;
            QTest::newRow(op + ": error and requestId")
                << operation << "" << json("{'requestId':'5f00aa','error':'Cloud is full'}") << false << "Cloud is full"
                << 1;
            QTest::newRow(op + ": numeric error") << operation << "" << json("{'error':42}") << false << "42" << 1;
            // -1e300 lies outside every integer type, so the error comes out as the number's text
            // "-1e+300" rather than a clipped integer.
            QTest::newRow(op + ": numeric error out of range")
                << operation << "" << json("{'error':-1e300}") << false << "-1e+300" << 1;
            // 9007199254740993 is 2^53 + 1, which a double cannot hold (it becomes ...992), so the
            // id must be read from the JSON number without passing through a double.
            QTest::newRow(op + ": requestId beyond 2^53")
                << operation << "" << json("{'requestId':9007199254740993}") << true << "9007199254740993" << 1;
            // A null or empty requestId counts as a malformed answer, not as success with a blank
            // id.
            QTest::newRow(op + ": null requestId")
                << operation << "" << json("{'requestId':null}") << false << "Invalid response format" << 1;
            QTest::newRow(op + ": empty requestId")
                << operation << "" << json("{'requestId':''}") << false << "Invalid response format" << 1;
            // The text comes from setNotAvailable("premium") below; the failure-kind table expects
            // a different error code for the same scene.
            QTest::newRow(op + ": not available")
                << operation << "not available" << QByteArray() << false << "Not available: premium" << 1;
            QTest::newRow(op + ": numeric requestId")
                << operation << "" << json("{'requestId':1234567}") << true << "1234567" << 1;
            // The connection closes before a request is recorded, so the count is 0; "*" asks only
            // for some non-empty error.
            QTest::newRow(op + ": dropped connection") << operation << "dropped" << QByteArray() << false << "*" << 0;
            QTest::newRow(op + ": key the service rejects")
                << operation << "wrong key" << QByteArray() << false << "HTTP 401: {\"error\":\"NOAUTH\"}" << 1;
            // With AllDebrid chosen, the client finds no Offcloud key and sends nothing.
            QTest::newRow(op + ": AllDebrid chosen")
                << operation << "alldebrid named" << QByteArray() << false << "API key not found" << 0;
        }
    }

private:
    // The user, the service's state and its answer to an upload that a row of the upload tables
    // names.
    void setUpUploadScene(const QString &scene, const QByteArray &answer)
    {
        // The scene picks the signed-in user: AllDebrid with the Offcloud key, Offcloud with an
        // unknown key, or Offcloud with the right key.
        if (scene == QLatin1String("alldebrid named"))
            signInWith(QStringLiteral("alldebrid"), offcloudKey);
        else if (scene == QLatin1String("wrong key"))
            signInWith(QStringLiteral("offcloud"), QStringLiteral("not-a-known-key"));
        else
            signInWith(QStringLiteral("offcloud"), offcloudKey);
        // applyScene turns the scene's name into m_offcloud's behaviour on /api/cloud; an empty
        // scene leaves the normal answer in place.
        applyScene(*m_offcloud, QStringLiteral("/api/cloud"), scene);
        if (scene == QLatin1String("not available"))
            m_offcloud->setNotAvailable(QStringLiteral("premium"));
        // A non-empty answer from the row is set after the scene and is what /api/cloud returns.
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud"), answer);
    }

private Q_SLOTS:
    void offcloudUploadAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, scene);
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QString, result);
        QFETCH(int, requests);

        setUpUploadScene(scene, answer);

        // m_closing counts the connections it has cut; the count taken before the call lets a
        // dropped row prove that a new connection was cut during it.
        const int droppedBefore = m_closing->connections();
        OffcloudService client(settings());
        OffcloudUploadResult outcome;
        if (operation == QLatin1String("magnet"))
            outcome = await(client.uploadMagnet(trickyMagnet));
        else if (operation == QLatin1String("address"))
            outcome = await(client.uploadTorrent(
                m_files->baseUrl().toString() + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent")));
        else
            outcome = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("b.torrent"), 0, pickedFile(QStringLiteral("b.torrent"))}));

        QCOMPARE(m_offcloud->requests().size(), requests);
        if (scene == QLatin1String("dropped"))
            QVERIFY(m_closing->connections() > droppedBefore);
        QCOMPARE(outcome.success, success);
        // On success the id is compared, otherwise the error; the other optional must be empty, so
        // a result never carries both.
        const QString text = success ? outcome.requestId.value_or(QString()) : outcome.error.value_or(QString());
        QCOMPARE(success ? outcome.error.has_value() : outcome.requestId.has_value(), false);
        // Prefix rows: "Invalid JSON: *" needs text starting with "Invalid JSON: " and at least
        // one character more.
        if (result.endsWith(QLatin1Char('*')))
            QVERIFY2(text.startsWith(result.chopped(1)) && text.size() > result.size() - 1, qPrintable(text));
        else
            QCOMPARE(text, result);
        QVERIFY(!text.contains(offcloudKey));
        QVERIFY2(!text.contains(QLatin1String("http://")), qPrintable(text));
    }

    // A refused upload says why, with the service's own text kept.
    void offcloudUploadFailureKinds_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QByteArray>("answer"); // set as the stand-in's answer when given
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("code");

        // The failure column is the failureName of outcome.failure; the code column is
        // outcome.errorCode, which keeps the service's own text.
        QTest::newRow("key the service rejects") << "wrong key" << QByteArray() << "badKey"
                                                 << "NOAUTH";
        QTest::newRow("link refused") << "" << json("{'error':'Please enter a valid URL'}") << "badLink"
                                      << "Please enter a valid URL";
        QTest::newRow("premium needed") << "" << json("{'error':'This feature is for premium users only'}")
                                        << "notPremium"
                                        << "This feature is for premium users only";
        // The code here is "not_available: premium", while the upload table expects the error "Not
        // available: premium" for the same scene.
        QTest::newRow("not available") << "not available" << QByteArray() << "notPremium"
                                       << "not_available: premium";
        QTest::newRow("HTTP 500") << "server error" << QByteArray() << "serviceDown"
                                  << "Internal server error";
        // A dropped connection and a missing key carry no service text, so their code is empty.
        QTest::newRow("dropped connection") << "dropped" << QByteArray() << "serviceDown"
                                            << "";
        QTest::newRow("no key") << "alldebrid named" << QByteArray() << "missingKey"
                                << "";
    }

    void offcloudUploadFailureKinds()
    {
        QFETCH(QString, scene);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(QString, code);

        setUpUploadScene(scene, answer);

        OffcloudService client(settings());
        // Only the magnet upload is tried here; the upload table already shows all three
        // operations share one result mapping.
        const OffcloudUploadResult outcome = await(client.uploadMagnet(trickyMagnet));
        QVERIFY(!outcome.success);
        QCOMPARE(failureName(outcome.failure), failure);
        QCOMPARE(outcome.errorCode.value_or(QString()), code);
    }

    void offcloudJobState_data()
    {
        QTest::addColumn<QString>("id"); // "" asks about the stand-in's job
        // withId puts the real job id in place of ID before the answer is set.
        QTest::addColumn<QByteArray>("answer"); // the status answer; ID stands for the job's id
        QTest::addColumn<QByteArray>("explored"); // the explore answer
        QTest::addColumn<QString>("scene");
        // statusNumber turns the result into one of ready, processing, failed or none, where none
        // means no verdict and the job is asked again.
        QTest::addColumn<int>("expected");
        // "*" expects m_offcloud->downloadLink(id); "" expects no URL.
        QTest::addColumn<QString>("url");
        // One request is the status POST alone; two adds the explore GET that lists the job's
        // files.
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("episode"); // "S01E02": the record is that episode; "": a movie

        // An empty answer or explore value leaves m_offcloud's own scripted answer in place.
        const QByteArray own;
        QTest::newRow("downloaded job of the stand-in") << "" << own << own << "" << ready << "*" << 2 << "";
        QTest::newRow("slow answer") << "" << own << own << "slow" << ready << "*" << 2 << "";
        QTest::newRow("created") << "" << json("{'status':'created'}") << own << "" << processing << "" << 1 << "";
        QTest::newRow("queued") << "" << json("{'status':'queued'}") << own << "" << processing << "" << 1 << "";
        QTest::newRow("downloading") << "" << json("{'status':'downloading','url':'https://x/y'}") << own << ""
                                     << processing << "" << 1 << "";
        // The status may be a nested object whose inner "status" holds the state; both shapes must
        // read the same.
        QTest::newRow("nested, downloading") << "" << json("{'status':{'status':'downloading','progress':0.4}}") << own
                                             << "" << processing << "" << 1 << "";
        QTest::newRow("downloaded with url")
            << "" << json("{'status':'downloaded','url':'https://prx.example/cloud/download/1/a.mkv'}") << own << ""
            << ready << "https://prx.example/cloud/download/1/a.mkv" << 1 << "";
        QTest::newRow("nested, downloaded with url")
            << "" << json("{'status':{'status':'downloaded','url':'https://x/n.mkv','fileName':'n.mkv'}}") << own << ""
            << ready << "https://x/n.mkv" << 1 << "";
        // A downloaded job with an empty or missing url makes the client explore the job, and the
        // link comes from there.
        QTest::newRow("downloaded, empty url: link explored")
            << "" << json("{'status':'downloaded','url':'','fileName':'Fixture.Movie.2010.1080p.BluRay.mkv'}") << own
            << "" << ready << "*" << 2 << "";
        QTest::newRow("downloaded, no url: link explored")
            << "" << json("{'status':'downloaded','fileName':'Fixture.Movie.2010.1080p.BluRay.mkv'}") << own << ""
            << ready << "*" << 2 << "";
        // From an explored list the first video link is taken when no episode is asked.
        QTest::newRow("explored, first video taken")
            << "" << json("{'status':{'status':'downloaded'}}") << json("['https://x/1.mkv','https://x/2.mkv']") << ""
            << ready << "https://x/1.mkv" << 2 << "";
        QTest::newRow("explored, no links")
            << "" << json("{'status':{'status':'downloaded'}}") << json("[]") << "" << failed << "" << 2 << "";
        QTest::newRow("explored, an error") << "" << json("{'status':{'status':'downloaded'}}")
                                            << json("{'error':'Not an archive'}") << "" << failed << "" << 2 << "";
        // A job of one file is no archive: its link is the cloud download link of its name.
        const QByteArray badArchive = json("{'error':'Bad archive'}");
        QTest::newRow("one file, not an archive: its cloud link")
            << "" << json("{'status':{'status':'downloaded','fileName':'Fixture.Movie.2010.1080p.BluRay.mkv'}}")
            << badArchive << "" << ready << "*" << 2 << "";
        // A single file named S01E01 does not match the asked S01E02, so the job fails instead of
        // giving the wrong episode's link.
        QTest::newRow("one file of another episode, not an archive")
            << "" << json("{'status':{'status':'downloaded','fileName':'Harbor.Lights.S01E01.1080p.mkv'}}")
            << badArchive << "" << failed << "" << 2 << "S01E02";
        QTest::newRow("not an archive, no file name")
            << "" << json("{'status':{'status':'downloaded'}}") << badArchive << "" << failed << "" << 2 << "";
        // In a list of requests, only the entry whose requestId matches the asked id is read; the
        // errored entry "5f0" is ignored.
        QTest::newRow("list of requests") << ""
                                          << json("{'requests':[{'requestId':'5f0','status':'error'},{'requestId':'ID',"
                                                  "'status':'downloaded','url':'https://x/z.mkv'}]}")
                                          << own << "" << ready << "https://x/z.mkv" << 1 << "";
        // Only the asked job counts: another job's record is no answer at all.
        QTest::newRow("list without the asked id")
            << "" << json("{'requests':[{'requestId':'5f0','status':'downloaded','url':'https://x/other.mkv'}]}") << own
            << "" << none << "" << 1 << "";
        QTest::newRow("empty list of requests") << "" << json("{'requests':[]}") << own << "" << none << "" << 1 << "";
        // A nested record naming another requestId is no verdict on the asked job.
        QTest::newRow("record of another job")
            << "" << json("{'status':{'requestId':'5f0','status':'downloaded','url':'https://x/other.mkv'}}") << own
            << "" << none << "" << 1 << "";
        // A season pack of an .nfo, a featurette and two episodes, used to check which link is
        // picked.
        const QByteArray pack = json("['https://x/Harbor.Lights.S01/Harbor.Lights.S01.1080p.nfo',"
                                     "'https://x/Harbor.Lights.S01/Harbor.Lights.S01.Bonus.Featurette.mkv',"
                                     "'https://x/Harbor.Lights.S01/Harbor.Lights.S01E01.1080p.mkv',"
                                     "'https://x/Harbor.Lights.S01/Harbor.Lights.S01E02.1080p.mkv']");
        QTest::newRow("explored pack: the asked episode")
            << "" << json("{'status':{'status':'downloaded'}}") << pack << "" << ready
            << "https://x/Harbor.Lights.S01/Harbor.Lights.S01E02.1080p.mkv" << 2 << "S01E02";
        QTest::newRow("explored pack: an episode it lacks")
            << "" << json("{'status':{'status':'downloaded'}}") << pack << "" << failed << "" << 2 << "S01E09";
        // With no episode asked, the client skips the .nfo text and the Bonus.Featurette video and
        // takes S01E01.
        QTest::newRow("explored pack: a movie passes over the text and the featurette")
            << "" << json("{'status':{'status':'downloaded'}}") << pack << "" << ready
            << "https://x/Harbor.Lights.S01/Harbor.Lights.S01E01.1080p.mkv" << 2 << "";
        // The status url names S01E01 while S01E02 is asked, so the client explores and picks E02
        // from the pack.
        QTest::newRow("one-file job of another episode: explored")
            << "" << json("{'status':'downloaded','url':'https://x/Harbor.Lights.S01E01.1080p.mkv'}") << pack << ""
            << ready << "https://x/Harbor.Lights.S01/Harbor.Lights.S01E02.1080p.mkv" << 2 << "S01E02";
        QTest::newRow("explored, only a text") << "" << json("{'status':{'status':'downloaded'}}")
                                               << json("['https://x/a.nfo']") << "" << failed << "" << 2 << "";
        QTest::newRow("error state") << "" << json("{'status':'error'}") << own << "" << failed << "" << 1 << "";
        QTest::newRow("nested error state") << "" << json("{'status':{'status':'error','message':'Download failed'}}")
                                            << own << "" << failed << "" << 1 << "";
        QTest::newRow("unknown state") << "" << json("{'status':'paused'}") << own << "" << failed << "" << 1 << "";
        // An "error" key wins over a downloaded status that has a url.
        QTest::newRow("error key beside a ready state")
            << "" << json("{'error':'Request not found','status':'downloaded','url':'https://x/y'}") << own << ""
            << failed << "" << 1 << "";
        // This id was never added with addJob, so m_offcloud knows no such job and the state is
        // failed.
        QTest::newRow("unknown job") << "5f0000000000000000000bad" << own << own << "" << failed << "" << 1 << "";
        QTest::newRow("failed job of the stand-in") << "" << own << own << "fails" << failed << "" << 1 << "";
        // An answer that says nothing of the job is no verdict on it: the job is asked again.
        QTest::newRow("HTTP 500") << "" << own << own << "server error" << none << "" << 1 << "";
        QTest::newRow("body not JSON") << "" << own << own << "not json" << none << "" << 1 << "";
        // Unlike an HTTP 500 or a non-JSON body, a JSON answer without the expected fields is a
        // verdict: failed.
        QTest::newRow("answer without fields") << "" << own << own << "missing fields" << failed << "" << 1 << "";
        QTest::newRow("dropped connection") << "" << own << own << "dropped" << none << "" << 0 << "";
        // An id of spaces is refused before any request is sent.
        QTest::newRow("blank id") << "   " << own << own << "" << failed << "" << 0 << "";
        // With AllDebrid chosen, no request is sent and no verdict is given.
        QTest::newRow("AllDebrid chosen") << "" << own << own << "alldebrid named" << none << "" << 0 << "";
    }

    void offcloudJobState()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, explored);
        QFETCH(QString, scene);
        QFETCH(int, expected);
        QFETCH(QString, url);
        QFETCH(int, requests);
        QFETCH(QString, episode);

        signInWith(scene == QLatin1String("alldebrid named") ? QStringLiteral("alldebrid") : QStringLiteral("offcloud"),
            offcloudKey);
        OffcloudStandIn::JobScript script;
        script.fails = scene == QLatin1String("fails");
        // An empty id column makes m_offcloud create a job for the key and use its id; a given id
        // stays unknown to the server.
        if (id.isEmpty())
            id = m_offcloud->addJob(offcloudKey, script);
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/status"), withId(answer, id));
        if (!explored.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/explore/") + id, explored);
        // The scene is applied to the status path only; the explore path keeps whatever was set
        // above.
        applyScene(*m_offcloud, QStringLiteral("/api/cloud/status"), scene);

        OffcloudService client(settings());
        // EpisodeCode::find on the episode column gives the episode code, or none for an empty
        // column, which the row comment treats as a movie.
        const auto result
            = await(client.checkMagnetStatus(id, EpisodeCode::find(episode, EpisodeCode::Start::Anywhere)));
        QCOMPARE(statusNumber(result), expected);
        // The id and URL are checked only when a result came back.
        if (result) {
            QCOMPARE(result->requestId, id);
            if (url == QLatin1String("*"))
                QCOMPARE(result->url.value_or(QString()), m_offcloud->downloadLink(id));
            else
                QCOMPARE(result->url.value_or(QString()), url);
        }
        const auto sent = m_offcloud->requests();
        QCOMPARE(sent.size(), requests);
        // Every request, the explore GET included, carries the key in its query and no
        // Authorization header.
        for (const auto &request : sent) {
            QCOMPARE(request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), offcloudKey);
            QVERIFY(!request.hasHeader("Authorization"));
        }
        // Rows whose call never reached the server have no request to inspect.
        if (requests == 0)
            return;
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(sent.first().path, QStringLiteral("/api/cloud/status"));
        // The status call posts a form whose only field is requestId.
        QCOMPARE(FormData::fields(sent.first()), (QList<QPair<QString, QString>>{{QStringLiteral("requestId"), id}}));
        if (requests == 2) {
            QCOMPARE(sent.at(1).method, QByteArray("GET"));
            QCOMPARE(sent.at(1).path, QStringLiteral("/api/cloud/explore/") + id);
        }
    }

    // Every call carries the key in its query, which a server that moved puts in its redirect: one
    // to another server is not followed, that server gets nothing at all, and the call fails. A 307
    // on the service's own origin (which keeps the method and the form) is still followed.
    void offcloudRedirectsStayWithTheService_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<QString>("outcome");
        // The failed text for uploads, as describe() renders it, when a redirect is refused.
        const QString refused = QStringLiteral("failure: the server sent the request on to another address");
        struct Operation {
            QString name;
            QString failed; // what it gives when the redirect is refused
            QString done;
        };
        // A refused redirect gives uploads the refused text but the status check "error"; a
        // followed one gives "uploaded" or "ready".
        const QList<Operation> operations{{QStringLiteral("cloud"), refused, QStringLiteral("uploaded")},
            {QStringLiteral("cloud with a file"), refused, QStringLiteral("uploaded")},
            {QStringLiteral("status"), QStringLiteral("error"), QStringLiteral("ready")}};
        for (const auto &[operation, failed, done] : operations) {
            const QByteArray op = operation.toUtf8();
            // 302 and 307 to another server must both be refused; only the 307 inside the same
            // origin is followed.
            QTest::newRow(op + ": 302 to another server") << operation << 302 << false << failed;
            QTest::newRow(op + ": 307 to another server") << operation << 307 << false << failed;
            QTest::newRow(op + ": 307 on its own server") << operation << 307 << true << done;
        }
    }

    void offcloudRedirectsStayWithTheService()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(QString, outcome);

        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());
        const QString id = m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript());
        // A second server that must never receive a request; its request count is checked after
        // the call.
        StandInServer elsewhere;
        QVERIFY(elsewhere.isListening());
        // For the same-origin case, the configured API base moves under /moved, and m_offcloud
        // redirects everything under /moved back to its own base URL.
        if (sameOrigin) {
            AppConfig config = AppConfig::current();
            config.offcloudApiBase = QUrl(m_offcloud->baseUrl().toString() + QStringLiteral("/moved/api"));
            AppConfig::setCurrent(config);
            m_offcloud->redirectBelow(QStringLiteral("/moved"), status, m_offcloud->baseUrl());
        } else {
            // An empty prefix redirects every path on m_offcloud to the other server.
            m_offcloud->redirectBelow(QString(), status, elsewhere.baseUrl());
        }

        QString seen;
        if (operation == QLatin1String("cloud")) {
            // describe turns each call's result into one comparable string.
            seen = await(describe(client.uploadMagnet(trickyMagnet)));
        } else if (operation == QLatin1String("cloud with a file")) {
            const QString name = QStringLiteral("Fixture.torrent");
            seen = await(describe(client.uploadTorrentFile(PickedFile{name, torrentBytes().size(), pickedFile(name)})));
        } else {
            seen = await(describe(client.checkMagnetStatus(id)));
        }
        QCOMPARE(seen, outcome);
        QCOMPARE(elsewhere.requests().size(), 0);
        const auto sent = m_offcloud->requests();
        QVERIFY(!sent.isEmpty());
        // Same origin: the first request hit /moved and the last landed outside it, so the
        // redirect was followed. Other server: only the first request was made.
        if (sameOrigin)
            QVERIFY(sent.first().path.startsWith(QLatin1String("/moved"))
                && !sent.last().path.startsWith(QLatin1String("/moved")));
        else
            QCOMPARE(sent.size(), 1);
        // The key is in the query of every recorded request, the followed redirect included.
        for (const auto &request : sent)
            QCOMPARE(request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), offcloudKey);
    }

    void offcloudJobRunsThroughItsStates()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());
        // The lambda tells the shared helper how to get the job id out of an upload result, here
        // its requestId.
        expectAJobToRunToReady(
            *m_offcloud, client, [](const OffcloudUploadResult &upload) { return *upload.requestId; });
    }

    void offcloudJobName_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        // With no scripted answer, m_offcloud reports its own job's file name.
        QTest::newRow("job of the stand-in") << QByteArray() << "" << true << "Fixture.Movie.2010.1080p.BluRay.mkv";
        QTest::newRow("running job") << json("{'status':'downloading','fileName':'Show.S01.Pack'}") << "" << true
                                     << "Show.S01.Pack";
        // A job with no fileName still yields info, named "Unknown".
        QTest::newRow("no fileName") << json("{'status':'created'}") << "" << true << "Unknown";
        QTest::newRow("nested state") << json("{'status':{'status':'downloading','fileName':'Show.S02.Pack'}}") << ""
                                      << true << "Show.S02.Pack";
        // A numeric fileName is turned into its text, 1e300 giving "1e+300".
        QTest::newRow("numeric name out of range")
            << json("{'status':'created','fileName':1e300}") << "" << true << "1e+300";
        // An error key, an HTTP 500, a body that is not JSON, a dropped connection or a missing
        // key each give no info.
        QTest::newRow("error key") << json("{'error':'Request not found'}") << "" << false << "";
        QTest::newRow("HTTP 500") << QByteArray() << "server error" << false << "";
        QTest::newRow("body not JSON") << QByteArray() << "not json" << false << "";
        QTest::newRow("dropped connection") << QByteArray() << "dropped" << false << "";
        QTest::newRow("AllDebrid chosen") << QByteArray() << "alldebrid named" << false << "";
    }

    void offcloudJobName()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, scene);
        QFETCH(bool, found);
        QFETCH(QString, name);

        signInWith(scene == QLatin1String("alldebrid named") ? QStringLiteral("alldebrid") : QStringLiteral("offcloud"),
            offcloudKey);
        const QString id = m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript());
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/status"), answer);
        applyScene(*m_offcloud, QStringLiteral("/api/cloud/status"), scene);

        OffcloudService client(settings());
        // The job name comes from the status call, as the rows' /api/cloud/status answers show.
        const auto info = await(client.getTorrentInfo(id));
        QCOMPARE(info.has_value(), found);
        if (!info)
            return;
        QCOMPARE(info->name, name);
        // The name lookup never fills the job's links.
        QVERIFY(!info->links.has_value());
    }

    void offcloudLinksStayAsTheyAre()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());
        const QString link = QStringLiteral("https://prx-3.offcloud.com/cloud/download/5f00/a+b%20c.mkv");
        // Offcloud links are returned exactly as given, "+" and "%20" included, and nothing is
        // sent to unlock them.
        QCOMPARE(await(client.unlockStreamingUrl(link)), std::optional<QString>(link));
        QCOMPARE(m_offcloud->requests().size(), 0);
    }

    // Runs last: everything above was logged while the keys travelled.
    void noLogLineHoldsAKey() { expectNoKeyLogged({QStringLiteral("/api/cloud")}); }

    // Runs last as well: the answers that held download or file links were logged without them.
    void noLogLineHoldsALink() { expectNoLinkLogged(); }
};

// QtTest runs the private slots in the order they are declared, which is what lets the two log
// checks above run after every other case.
ZERLITH_TEST_GUILESS_MAIN(OffcloudClientTest)
#include "offcloud_client_test.moc"
