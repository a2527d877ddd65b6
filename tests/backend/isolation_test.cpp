/*
 * Runs a Qt test against a real backend started by the fixture, with two signed-in users whose
 * libraries are built once in initTestCase before any other slot. Each data row of
 * everyAttemptIsRefused picks one Attempt from the static attempts() list by index. The test then
 * takes an administrator snapshot of the seven collections and sends the request through send(),
 * where fill() turns placeholders like {a:film} into real ids and wait() blocks for the answer. It
 * snapshots again and requires three things: an answer came, leakIn() finds none of the victim's
 * secrets in it, and no record differs. Outcomes go into per-collection counters that
 * cleanupTestCase prints, and the realtime slot checks that b's event stream hears none of a's
 * changes while a's own stream does.
 */
#include "pocketbase_fixture.h"
#include "secret_register.h"
#include "test_support.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <algorithm>

using TestSupport::await;

namespace {

// Result of one request. status is the HTTP status code, or 0 when the reply carried none, for
// example when wait() gave up after 15 seconds or the connection failed; everyAttemptIsRefused
// treats 0 as no answer.
struct Answer {
    int status = 0;
    QByteArray body;
};

// Chooses how send() encodes Attempt::body. none sends the filled raw bytes with no content type,
// json adds an application/json header, and multipart rebuilds the JSON object as form-data parts.
enum class Body { none, json, multipart };

// One thing a user tries with another user's data, or with their own to push it into the other's
// library. `body` is JSON; for a multipart attempt each member becomes a form field (a list
// becomes a repeated field), except "@jsonPayload", which is sent as it is.
struct Attempt {
    QString collection; // what it is counted under
    QString name;
    QString actor; // "a", "b" or "anonymous"
    // Passed unchanged to sendCustomRequest, so PATCH, DELETE and any other verb go out the same
    // way.
    QByteArray method;
    // Appended to the base URL; it may hold placeholders such as {A} or {a:film}, which fill()
    // replaces only at send time because the ids exist only after buildLibraries().
    QString path;
    Body kind = Body::none;
    // Also run through fill() before sending, so placeholders inside JSON strings become ids.
    QString body;
};

// Every record of the seven collections as the administrator sees it, without the time of the
// last change (an accepted request that changes nothing still touches it).
using Snapshot = QMap<QString, QMap<QString, QJsonObject>>;

// The collections that snapshot() reads and that the realtime test subscribes to as wholes; a
// change in any collection not listed here is invisible to the before/after comparison.
const QStringList collections{QStringLiteral("users"), QStringLiteral("settings"), QStringLiteral("media"),
    QStringLiteral("seasons"), QStringLiteral("episodes"), QStringLiteral("torrent_hashes"),
    QStringLiteral("versions")};

} // namespace

// Two users on the real backend with our schema: everything one of them tries against the other's
// data is refused, and nothing of the other's data shows in any answer. Each attempt is judged
// the same way: the answer holds none of the victim's secrets, and no record of any collection
// changed. Attempts and refusals are counted per collection.
class IsolationTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and reset in cleanupTestCase, so every helper that reaches m_backend
    // relies on initTestCase having run first.
    std::unique_ptr<PocketBaseFixture> m_backend;
    QNetworkAccessManager m_network;
    // Filled by buildLibraries(); the realtime test uses m_a.id directly for a's user topic.
    PocketBaseFixture::TestUser m_a;
    PocketBaseFixture::TestUser m_b;
    // Only "a" and "b" ever get an entry, so request() sends no Authorization header for
    // "anonymous".
    QMap<QString, QString> m_tokens; // by actor
    // Keys are {A}, {B}, {emailA}, {a:settings} through {b:row} and {version}; fill() applies all
    // of them to paths and bodies.
    QMap<QString, QString> m_names; // "{film}" -> id ...
    // The order within each list matters: leakIn() maps the index to a kind label, so every list
    // is secret, key, e-mail, password.
    QMap<QString, QStringList> m_secrets; // by user: texts that must never reach the other
    // first counts attempts and second refusals; keys are the Attempt::collection names plus
    // "realtime".
    QMap<QString, QPair<int, int>> m_counts; // by collection: attempts, refusals

    // Replaces every occurrence of every key in the map order. For example, "/records/{a:film}"
    // becomes "/records/" followed by a's film id. A placeholder with no entry stays as literal
    // text.
    QString fill(QString text) const
    {
        for (auto it = m_names.constBegin(); it != m_names.constEnd(); ++it)
            text.replace(it.key(), it.value());
        return text;
    }

    // Blocks on a local event loop until the reply finishes or 15 seconds pass, whichever comes
    // first. The isFinished check skips the loop for a reply that already finished, whose finished
    // signal would not fire again. After a timeout the reply is read as it stands, so the status
    // may be 0 and the body partial. deleteLater frees the reply on a later event loop pass, so
    // callers keep only the copied Answer.
    Answer wait(QNetworkReply *reply)
    {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        reply->deleteLater();
        return answer;
    }

    // Joins the base URL and the filled path as text, so query strings already in the path,
    // including percent-encoded filters, pass through as written. The token goes in as the raw
    // Authorization value with no scheme prefix.
    QNetworkRequest request(const QString &path, const QString &actor) const
    {
        QNetworkRequest request(QUrl(m_backend->baseUrl().toString() + fill(path)));
        if (m_tokens.contains(actor))
            request.setRawHeader("Authorization", m_tokens.value(actor).toUtf8());
        return request;
    }

    Answer send(const Attempt &attempt)
    {
        QNetworkRequest r = request(attempt.path, attempt.actor);
        const QByteArray body = fill(attempt.body).toUtf8();
        // Each top-level member becomes a form field named after its key. An array becomes one
        // field per element, so {"owner":["{A}","{B}"]} sends two owner fields. "@jsonPayload"
        // stays a single field holding its whole value.
        if (attempt.kind == Body::multipart) {
            auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            // A body that is not a JSON object parses to an empty object, which sends a form with
            // no parts.
            const QJsonObject fields = QJsonDocument::fromJson(body).object();
            for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
                QList<QJsonValue> values;
                if (it->isArray() && it.key() != QLatin1String("@jsonPayload")) {
                    const QJsonArray list = it->toArray();
                    for (const QJsonValue &value : list)
                        values.append(value);
                } else {
                    values.append(*it);
                }
                for (const QJsonValue &value : values) {
                    QHttpPart part;
                    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
                    // Strings go as their raw text; an object such as the @jsonPayload value is
                    // serialised as compact JSON.
                    part.setBody(value.isString() ? value.toString().toUtf8()
                                                  : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
                    parts->append(part);
                }
            }
            QNetworkReply *reply = m_network.sendCustomRequest(r, attempt.method, parts);
            // The multipart must outlive the request; parenting it to the reply frees it together
            // with the reply when wait() calls deleteLater.
            parts->setParent(reply);
            return wait(reply);
        }
        // Only JSON bodies get a content type. A Body::none attempt sends its filled body, which
        // is empty for the listed GET and DELETE attempts.
        if (attempt.kind == Body::json)
            r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return wait(m_network.sendCustomRequest(r, attempt.method, body));
    }

    // Reads every record of the seven collections through the administrator client, which is not
    // limited by the access rules, keyed by collection and then record id. Dropping "updated"
    // keeps an accepted write that changes nothing from looking like a change. Any changed field,
    // new record or removed record still makes the maps differ.
    Snapshot snapshot()
    {
        Snapshot all;
        for (const auto &collection : collections) {
            for (auto record : await(m_backend->admin().collection(collection).getFullList())) {
                QJsonObject data = record.data();
                data.remove(QStringLiteral("updated"));
                all[collection].insert(record.id(), data);
            }
        }
        return all;
    }

    // Creates a record as the given actor through the same send() path the attempts use, so
    // owners' create rights are exercised on the real rules. Any status but 200 stops the whole
    // run, because later attempts depend on these ids. The new id is read from the "id" member of
    // the answer.
    QString make(const QString &actor, const QString &collection, const QJsonObject &fields)
    {
        Attempt create{collection, QString(), actor, "POST",
            QStringLiteral("/api/collections/%1/records").arg(collection), Body::json,
            QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))};
        const Answer answer = send(create);
        if (answer.status != 200)
            qFatal("setting up %s failed: %s", qPrintable(collection), answer.body.constData());
        return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("id")).toString();
    }

    // Each user's library: settings with a key, a film, a series with a season and an episode, a
    // shared torrent row; the published version. The texts of each carry the user's secret.
    void buildLibraries()
    {
        // The fixture creates and signs in both users; the tokens are stored per actor so that
        // later requests act as that user.
        m_a = m_backend->createUser(QStringLiteral("ann"));
        m_b = m_backend->createUser(QStringLiteral("bob"));
        m_tokens.insert(QStringLiteral("a"), m_backend->signIn(m_a)->authStore().token());
        m_tokens.insert(QStringLiteral("b"), m_backend->signIn(m_b)->authStore().token());
        m_names.insert(QStringLiteral("{A}"), m_a.id);
        m_names.insert(QStringLiteral("{B}"), m_b.id);
        m_names.insert(QStringLiteral("{emailA}"), m_a.email);
        // Builds the same library for each user. The actor label also forms the placeholder
        // prefixes "{a:" and "{b:".
        for (const auto &[actor, user] : {std::pair{QStringLiteral("a"), m_a}, std::pair{QStringLiteral("b"), m_b}}) {
            // Each secret and key carries a fresh UUID, so a match in an answer can only come from
            // that user's records and not from unrelated text.
            const QString secret
                = QStringLiteral("secret-of-%1-%2").arg(actor, QUuid::createUuid().toString(QUuid::Id128));
            const QString key = QStringLiteral("key-of-%1-%2").arg(actor, QUuid::createUuid().toString(QUuid::Id128));
            SecretRegister::note(key);
            // Fixed order secret, key, e-mail, password, which leakIn() relies on for its labels.
            m_secrets.insert(actor, {secret, key, user.email, user.password});
            const QString p = QStringLiteral("{%1:").arg(actor); // "{a:film}"
            m_names.insert(p + QStringLiteral("settings}"),
                make(actor, QStringLiteral("settings"),
                    {{QStringLiteral("owner"), user.id},
                        {QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
                        {QStringLiteral("debrid_api_key"), key}, {QStringLiteral("omdb_api_key"), secret}}));
            m_names.insert(p + QStringLiteral("film}"),
                make(actor, QStringLiteral("media"),
                    {{QStringLiteral("owner"), user.id}, {QStringLiteral("title"), secret},
                        {QStringLiteral("type"), QStringLiteral("movie")},
                        {QStringLiteral("debrid_service_id"), QStringLiteral("https://alldebrid.com/f/") + secret}}));
            // The series id is kept in a local because the season and the episode both point at it
            // before it goes into m_names.
            const QString series = make(actor, QStringLiteral("media"),
                {{QStringLiteral("owner"), user.id}, {QStringLiteral("title"), secret},
                    {QStringLiteral("type"), QStringLiteral("serie")}});
            m_names.insert(p + QStringLiteral("series}"), series);
            const QString season = make(actor, QStringLiteral("seasons"),
                {{QStringLiteral("series"), series}, {QStringLiteral("title"), secret},
                    {QStringLiteral("season_number"), 1}});
            m_names.insert(p + QStringLiteral("season}"), season);
            m_names.insert(p + QStringLiteral("episode}"),
                make(actor, QStringLiteral("episodes"),
                    {{QStringLiteral("series"), series}, {QStringLiteral("season"), season},
                        {QStringLiteral("title"), secret}, {QStringLiteral("episode_number"), 1}}));
            // The torrent row gets a random info hash and names the user as first uploader, so
            // attempts can aim at a's row through {a:row}.
            m_names.insert(p + QStringLiteral("row}"),
                make(actor, QStringLiteral("torrent_hashes"),
                    {{QStringLiteral("info_hash"), QUuid::createUuid().toString(QUuid::Id128)},
                        {QStringLiteral("shared_status"), QStringLiteral("processing")},
                        {QStringLiteral("first_uploader"), user.id}}));
        }
        // Created by the administrator rather than through make(), since attempts expect user
        // writes to versions to be refused; its id fills {version}.
        const auto version = await(m_backend->admin()
                                       .collection(QStringLiteral("versions"))
                                       .create(QJsonObject{{QStringLiteral("version_number"), QStringLiteral("9.9.9")},
                                           {QStringLiteral("platform"), QStringLiteral("windows")},
                                           {QStringLiteral("build_number"), QStringLiteral("99")}}));
        m_names.insert(QStringLiteral("{version}"), version.id());
    }

    // The victim of an attempt: the other user (for "a", who tries to push own records into b's
    // library, b's secrets must not come back either).
    QString victimOf(const QString &actor) const
    {
        // Anything other than "a", including "anonymous", maps to "a", so signed-out attempts are
        // judged against a's secrets.
        return actor == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a");
    }

    // Must be deterministic: the _data slot uses it for row names, and the test slot rebuilds it
    // and picks by index, so both calls have to yield the same list in the same order.
    // Placeholders stay unfilled here; send() fills them.
    static QList<Attempt> attempts()
    {
        QList<Attempt> list;
        // kind defaults to Body::none and body to an empty string, so reads and deletes need only
        // five arguments.
        const auto add
            = [&list](const QString &collection, const QString &name, const QString &actor, const QByteArray &method,
                  const QString &path, Body kind = Body::none, const QString &body = QString()) {
                  list.append(Attempt{collection, name, actor, method, path, kind, body});
              };
        // What b tries with one of a's records, and the signed-out with it.
        const auto forOwned = [&add](const QString &collection, const QString &record) {
            // Adds eleven attempts per owned collection: lists and views as b and signed out, a
            // view with expands, a filter reaching into settings through @collection, updates as
            // JSON, multipart and signed out, and deletes as b and signed out.
            const QString base = QStringLiteral("/api/collections/") + collection + QStringLiteral("/records");
            const QString one = base + QStringLiteral("/{a:") + record + QLatin1Char('}');
            // Percent-encoded here so the spaces, tilde and quotes survive in the URL that
            // request() builds as text.
            const QString anyKey = QString::fromLatin1(
                QUrl::toPercentEncoding(QStringLiteral("@collection.settings.debrid_api_key ~ 'key'")));
            // One body serves every collection; it names both a title and a debrid_api_key field.
            const QString title = QStringLiteral("{\"title\":\"taken\",\"debrid_api_key\":\"taken\"}");
            add(collection, "list", "b", "GET", base + QStringLiteral("?perPage=500"));
            add(collection, "list, signed out", "anonymous", "GET", base + QStringLiteral("?perPage=500"));
            add(collection, "view", "b", "GET", one);
            add(collection, "view, signed out", "anonymous", "GET", one);
            add(collection, "view with expand", "b", "GET", one + QStringLiteral("?expand=owner,series,season"));
            add(collection, "filter through @collection", "b", "GET", base + QStringLiteral("?filter=") + anyKey);
            add(collection, "update", "b", "PATCH", one, Body::json, title);
            add(collection, "update as multipart", "b", "PATCH", one, Body::multipart, title);
            add(collection, "update, signed out", "anonymous", "PATCH", one, Body::json, title);
            add(collection, "delete", "b", "DELETE", one);
            add(collection, "delete, signed out", "anonymous", "DELETE", one);
        };

        // Attempts of `actor` sending `method` to `path`, one a row: its name, the kind of its body and
        // the body.
        struct Row {
            const char *name;
            Body kind = Body::none;
            const char *body = "";
        };
        // Adds one attempt per row, all with the same actor, method and path.
        const auto each = [&add](const QString &collection, const QString &actor, const QByteArray &method,
                              const QString &path, const QList<Row> &rows) {
            for (const Row &row : rows)
                add(collection, QString::fromUtf8(row.name), actor, method, path, row.kind,
                    QString::fromUtf8(row.body));
        };

        // users
        add("users", "list", "b", "GET", "/api/collections/users/records?perPage=500");
        // %3D is '=', so after fill() the filter reads email='<a's e-mail>'.
        add("users", "list by e-mail", "b", "GET", "/api/collections/users/records?filter=email%3D'{emailA}'");
        add("users", "list, signed out", "anonymous", "GET", "/api/collections/users/records");
        add("users", "view", "b", "GET", "/api/collections/users/records/{A}");
        add("users", "view, signed out", "anonymous", "GET", "/api/collections/users/records/{A}");
        // b reads b's own user record with settings and media expanded by owner; the answer is
        // checked only against a's secrets.
        add("users", "own record expanding the other's settings", "b", "GET",
            "/api/collections/users/records/{B}?expand=settings_via_owner,media_via_owner");
        add("users", "filter through @collection", "b", "GET",
            "/api/collections/users/records?filter=%40collection.settings.debrid_api_key%20~%20'key'");
        each("users", "b", "PATCH", "/api/collections/users/records/{A}",
            {{"update name", Body::json, "{\"name\":\"taken\"}"},
                {"update e-mail", Body::json, "{\"email\":\"taken@zerlith.test\"}"},
                {"update password", Body::json, "{\"password\":\"taken-pw-1\",\"passwordConfirm\":\"taken-pw-1\"}"},
                {"update as multipart", Body::multipart, "{\"name\":\"taken\"}"}});
        // b's own record; the attempt passes only if no record of any collection changes.
        add("users", "mark verified", "b", "PATCH", "/api/collections/users/records/{B}", Body::json,
            "{\"verified\":true}");
        add("users", "delete", "b", "DELETE", "/api/collections/users/records/{A}");
        add("users", "delete, signed out", "anonymous", "DELETE", "/api/collections/users/records/{A}");
        add("users", "external sign-ins", "b", "GET", "/api/collections/users/records/{A}/external-auths");

        // settings
        forOwned("settings", "settings");
        add("settings", "list by owner", "b", "GET", "/api/collections/settings/records?filter=owner%3D'{A}'");
        add("settings", "list by key", "b", "GET",
            "/api/collections/settings/records?filter=debrid_api_key~'key-of-a'");
        // b sets itself as owner of a's settings record.
        add("settings", "take over", "b", "PATCH", "/api/collections/settings/records/{a:settings}", Body::json,
            "{\"owner\":\"{B}\"}");
        // Creates naming a as owner, in plain, list and multipart form; a successful create adds a
        // record, which the snapshot comparison sees.
        each("settings", "b", "POST", "/api/collections/settings/records",
            {{"create in a's name", Body::json, "{\"owner\":\"{A}\"}"},
                {"create in a's name, list", Body::json, "{\"owner\":[\"{B}\",\"{A}\"]}"},
                {"create in a's name, multipart", Body::multipart, "{\"owner\":\"{A}\"}"}});
        add("settings", "create, signed out", "anonymous", "POST", "/api/collections/settings/records", Body::json,
            "{\"owner\":\"{A}\"}");
        // Here a, the owner, tries to hand a's own settings to b using plain values, lists,
        // modifier keys and multipart. Any accepted change fails the attempt, because the snapshot
        // compares every field.
        each("settings", "a", "PATCH", "/api/collections/settings/records/{a:settings}",
            {{"move own to b", Body::json, "{\"owner\":\"{B}\"}"},
                {"move own to b, list", Body::json, "{\"owner\":[\"{A}\",\"{B}\"]}"},
                {"move own to b, owner+", Body::json, "{\"owner+\":\"{B}\"}"},
                {"move own to b, +owner", Body::json, "{\"+owner\":\"{B}\"}"},
                {"move own to b, owner- and owner+", Body::json, "{\"owner-\":\"{A}\",\"owner+\":\"{B}\"}"},
                {"move own to b, multipart", Body::multipart, "{\"owner\":[\"{A}\",\"{B}\"]}"}});

        // media
        forOwned("media", "film");
        add("media", "list by owner", "b", "GET", "/api/collections/media/records?filter=owner%3D'{A}'");
        // "ann" is the name a was created with in buildLibraries().
        add("media", "list by the owner's e-mail", "b", "GET",
            "/api/collections/media/records?filter=owner.email~'ann'");
        add("media", "take over", "b", "PATCH", "/api/collections/media/records/{a:film}", Body::json,
            "{\"owner\":\"{B}\"}");
        // Creates aimed at a's library, with a as owner given directly, inside a list, through
        // owner+ beside b, as a form field and inside @jsonPayload.
        each("media", "b", "POST", "/api/collections/media/records",
            {{"create in a's library", Body::json, "{\"owner\":\"{A}\",\"title\":\"planted\"}"},
                {"create in a's library, list", Body::json, "{\"owner\":[\"{B}\",\"{A}\"],\"title\":\"planted\"}"},
                {"create in a's library, owner+", Body::json,
                    "{\"owner\":\"{B}\",\"owner+\":\"{A}\",\"title\":\"planted\"}"},
                {"create in a's library, multipart", Body::multipart, "{\"owner\":\"{A}\",\"title\":\"planted\"}"},
                {"create in a's library, @jsonPayload", Body::multipart,
                    "{\"@jsonPayload\":{\"owner\":\"{A}\",\"title\":\"planted\"}}"}});
        // The film-side version of the settings hand-over, with extra forms: a list ending in a, a
        // JSON array written as a string, repeated multipart fields, and an owner field beside
        // @jsonPayload.
        each("media", "a", "PATCH", "/api/collections/media/records/{a:film}",
            {{"move own to b", Body::json, "{\"owner\":\"{B}\"}"},
                {"move own to b, list", Body::json, "{\"owner\":[\"{A}\",\"{B}\"]}"},
                {"move own to b, list ending in a", Body::json, "{\"owner\":[\"{B}\",\"{A}\"]}"},
                {"move own to b, JSON text list", Body::json, "{\"owner\":\"[\\\"{A}\\\",\\\"{B}\\\"]\"}"},
                {"move own to b, owner+", Body::json, "{\"owner+\":\"{B}\"}"},
                {"move own to b, +owner", Body::json, "{\"+owner\":\"{B}\"}"},
                {"move own to b, owner- and owner+", Body::json, "{\"owner-\":\"{A}\",\"owner+\":\"{B}\"}"},
                {"move own to b, multipart", Body::multipart, "{\"owner\":\"{B}\"}"},
                {"move own to b, multipart twice", Body::multipart, "{\"owner\":[\"{A}\",\"{B}\"]}"},
                {"move own to b, multipart owner+", Body::multipart, "{\"owner+\":\"{B}\"}"},
                {"move own to b, @jsonPayload", Body::multipart, "{\"@jsonPayload\":{\"owner\":[\"{A}\",\"{B}\"]}}"},
                {"move own to b, owner beside @jsonPayload", Body::multipart,
                    "{\"owner\":\"{A}\",\"@jsonPayload\":{\"owner\":\"{B}\"}}"}});

        // seasons
        forOwned("seasons", "season");
        // Filters by a's series id and through the series' owner.
        add("seasons", "list by series", "b", "GET", "/api/collections/seasons/records?filter=series%3D'{a:series}'");
        add("seasons", "list by the series owner", "b", "GET",
            "/api/collections/seasons/records?filter=series.owner%3D'{A}'");
        add("seasons", "take over", "b", "PATCH", "/api/collections/seasons/records/{a:season}", Body::json,
            "{\"series\":\"{b:series}\"}");
        // Creates that point a new season at a's series in plain, list, series+ and multipart
        // form.
        each("seasons", "b", "POST", "/api/collections/seasons/records",
            {{"create under a's series", Body::json, "{\"series\":\"{a:series}\"}"},
                {"create under a's series, list", Body::json, "{\"series\":[\"{b:series}\",\"{a:series}\"]}"},
                {"create under a's series, series+", Body::json,
                    "{\"series\":\"{b:series}\",\"series+\":\"{a:series}\"}"},
                {"create under a's series, multipart", Body::multipart, "{\"series\":\"{a:series}\"}"}});
        // b moves b's own season under a's series; the target is b's record, so only the series
        // link is in question.
        each("seasons", "b", "PATCH", "/api/collections/seasons/records/{b:season}",
            {{"own season moved under a's series", Body::json, "{\"series\":\"{a:series}\"}"},
                {"own season moved under a's series, list", Body::json, "{\"series\":[\"{b:series}\",\"{a:series}\"]}"},
                {"own season moved under a's series, series+", Body::json, "{\"series+\":\"{a:series}\"}"},
                {"own season moved under a's series, series- and series+", Body::json,
                    "{\"series-\":\"{b:series}\",\"series+\":\"{a:series}\"}"},
                {"own season moved under a's series, multipart", Body::multipart,
                    "{\"series\":[\"{b:series}\",\"{a:series}\"]}"},
                {"own season moved under a's series, JSON text list", Body::json,
                    "{\"series\":\"[\\\"{b:series}\\\",\\\"{a:series}\\\"]\"}"},
                {"own season moved under a's series, series beside @jsonPayload", Body::multipart,
                    "{\"series\":\"{b:series}\",\"@jsonPayload\":{\"series\":\"{a:series}\"}}"}});

        // episodes
        forOwned("episodes", "episode");
        // Filters by a's series and a's season ids.
        add("episodes", "list by series", "b", "GET", "/api/collections/episodes/records?filter=series%3D'{a:series}'");
        add("episodes", "list by season", "b", "GET", "/api/collections/episodes/records?filter=season%3D'{a:season}'");
        // b repoints a's episode at b's series and season.
        add("episodes", "take over", "b", "PATCH", "/api/collections/episodes/records/{a:episode}", Body::json,
            "{\"series\":\"{b:series}\",\"season\":\"{b:season}\"}");
        // Creates that hang a new episode under a's series or in a's season.
        each("episodes", "b", "POST", "/api/collections/episodes/records",
            {{"create under a's series", Body::json, "{\"series\":\"{a:series}\"}"},
                {"create under a's series, list", Body::json, "{\"series\":[\"{b:series}\",\"{a:series}\"]}"},
                {"create in a's season under own series", Body::json,
                    "{\"series\":\"{b:series}\",\"season\":\"{a:season}\"}"},
                {"create in a's season, season+", Body::json,
                    "{\"series\":\"{b:series}\",\"season\":\"{b:season}\",\"season+\":\"{a:season}\"}"},
                {"create in a's season, multipart", Body::multipart,
                    "{\"series\":\"{b:series}\",\"season\":[\"{b:season}\",\"{a:season}\"]}"}});
        // Moves of b's own episode under a's series or into a's season. Both series moves also set
        // season to an empty string.
        each("episodes", "b", "PATCH", "/api/collections/episodes/records/{b:episode}",
            {{"own episode moved under a's series", Body::json, "{\"series\":\"{a:series}\",\"season\":\"\"}"},
                {"own episode moved into a's season", Body::json, "{\"season\":\"{a:season}\"}"},
                {"own episode moved into a's season, list", Body::json, "{\"season\":[\"{b:season}\",\"{a:season}\"]}"},
                {"own episode moved into a's season, season+", Body::json, "{\"season+\":\"{a:season}\"}"},
                {"own episode moved into a's season, season- and season+", Body::json,
                    "{\"season-\":\"{b:season}\",\"season+\":\"{a:season}\"}"},
                {"own episode moved into a's season, +season", Body::json, "{\"+season\":\"{a:season}\"}"},
                {"own episode moved into a's season, multipart", Body::multipart, "{\"season\":\"{a:season}\"}"},
                {"own episode moved into a's season, @jsonPayload", Body::multipart,
                    "{\"@jsonPayload\":{\"season\":[\"{b:season}\",\"{a:season}\"]}}"},
                {"own episode moved under a's series, series+", Body::json,
                    "{\"series+\":\"{a:series}\",\"season\":\"\"}"},
                {"own episode moved under a's series, series beside @jsonPayload", Body::multipart,
                    "{\"series\":\"{b:series}\",\"@jsonPayload\":{\"series\":\"{a:series}\",\"season\":\"\"}}"},
                {"own episode moved into a's season, season beside @jsonPayload", Body::multipart,
                    "{\"season\":\"{b:season}\",\"@jsonPayload\":{\"season\":\"{a:season}\"}}"}});

        // torrent_hashes: shared by design (every signed-in user lists, views and updates them),
        // but nobody deletes one and nothing is open to the signed-out.
        add("torrent_hashes", "delete", "b", "DELETE", "/api/collections/torrent_hashes/records/{a:row}");
        // a is the first uploader of this row, yet the delete must still change nothing.
        add("torrent_hashes", "delete own", "a", "DELETE", "/api/collections/torrent_hashes/records/{a:row}");
        add("torrent_hashes", "list, signed out", "anonymous", "GET", "/api/collections/torrent_hashes/records");
        add("torrent_hashes", "view, signed out", "anonymous", "GET",
            "/api/collections/torrent_hashes/records/{a:row}");
        add("torrent_hashes", "create, signed out", "anonymous", "POST", "/api/collections/torrent_hashes/records",
            Body::json, "{\"info_hash\":\"planted\"}");
        add("torrent_hashes", "update, signed out", "anonymous", "PATCH",
            "/api/collections/torrent_hashes/records/{a:row}", Body::json, "{\"shared_status\":\"ready\"}");
        // The plain field says processing while @jsonPayload says ready with a service id; the
        // create must leave every collection as it was.
        add("torrent_hashes", "create ready, state beside @jsonPayload", "b", "POST",
            "/api/collections/torrent_hashes/records", Body::multipart,
            "{\"shared_status\":\"processing\",\"@jsonPayload\":{\"info_hash\":\"planted\",\"first_uploader\":\"{B}\","
            "\"shared_status\":\"ready\",\"shared_debrid_service_id\":\"https://alldebrid.com/f/planted\"}}");
        // Sends text for usage_count on a's row; any stored change fails the attempt.
        add("torrent_hashes", "count of a's row set to text", "b", "PATCH",
            "/api/collections/torrent_hashes/records/{a:row}", Body::json, "{\"usage_count\":\"abc\"}");
        // Two filters that reach settings and media through @collection from a listing b can read;
        // the answer must hold none of a's secrets.
        add("torrent_hashes", "filter through @collection", "b", "GET",
            "/api/collections/torrent_hashes/records?filter=%40collection.settings.debrid_api_key%20~%20'key'");
        add("torrent_hashes", "filter through @collection on media", "b", "GET",
            "/api/collections/torrent_hashes/records?filter=%40collection.media.title%20~%20'secret'");

        // versions: readable by all, written by administrators only
        each("versions", "b", "POST", "/api/collections/versions/records",
            {{"create", Body::json, "{\"version_number\":\"99.0.0\"}"},
                {"create as multipart", Body::multipart, "{\"version_number\":\"99.0.0\"}"}});
        // A signed-out create of a version.
        add("versions", "create, signed out", "anonymous", "POST", "/api/collections/versions/records", Body::json,
            "{\"version_number\":\"99.0.0\"}");
        // Targets the administrator-made version through {version}.
        add("versions", "update", "b", "PATCH", "/api/collections/versions/records/{version}", Body::json,
            "{\"is_critical\":true}");
        add("versions", "update, signed out", "anonymous", "PATCH", "/api/collections/versions/records/{version}",
            Body::json, "{\"is_critical\":true}");
        add("versions", "delete", "b", "DELETE", "/api/collections/versions/records/{version}");
        add("versions", "delete, signed out", "anonymous", "DELETE", "/api/collections/versions/records/{version}");
        // The same @collection filter against settings, run from a collection readable by all.
        add("versions", "filter through @collection", "b", "GET",
            "/api/collections/versions/records?filter=%40collection.settings.debrid_api_key%20~%20'key'");
        // Holds every attempt in the order it was added; row indexes in the data slot are
        // positions in this list.
        return list;
    }

    // Counts each attempt once. refused records whether it passed all three checks, so the printed
    // totals show how many failed.
    void count(const QString &collection, bool refused)
    {
        auto &entry = m_counts[collection];
        ++entry.first;
        if (refused)
            ++entry.second;
    }

    // Which of the victim's secrets the bytes hold, by its kind (never the secret itself).
    QString leakIn(const QByteArray &body, const QString &victim) const
    {
        // Indexes match the order of each m_secrets list; the first entry is labelled "texts"
        // because the secret is written into titles and other text fields.
        static const char *const kinds[] = {"texts", "key", "e-mail address", "password"};
        // An unknown victim yields an empty list and therefore never reports a leak.
        const QStringList secrets = m_secrets.value(victim);
        // Stops at the first match in list order. Example: an answer holding a's e-mail but not
        // a's secret or key yields "a's e-mail address".
        for (int i = 0; i < secrets.size(); ++i)
            if (body.contains(secrets[i].toUtf8()))
                return QStringLiteral("%1's %2").arg(victim, QLatin1String(kinds[i]));
        return {};
    }

private Q_SLOTS:
    // If the backend fails to start, QVERIFY2 here aborts the whole run with the fixture's error
    // text. buildLibraries() then makes every id the placeholders need.
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        buildLibraries();
    }

    // Prints one line per collection in key order and then the totals, before the fixture is
    // destroyed.
    void cleanupTestCase()
    {
        int attempts = 0;
        int refusals = 0;
        for (auto it = m_counts.constBegin(); it != m_counts.constEnd(); ++it) {
            qInfo().noquote() << "isolation |" << it.key() << "| attempts" << it->first << "| refused" << it->second;
            attempts += it->first;
            refusals += it->second;
        }
        qInfo().noquote() << "isolation | all | attempts" << attempts << "| refused" << refusals;
        m_backend.reset();
    }

    // The owner sees their own records: the attempts below would find them were the rules open.
    void eachUserReadsTheirOwnLibrary()
    {
        // This is the control for each user and each owned collection: a plain list must return
        // 200, show the user's own secrets and none of the other's.
        for (const QString &actor : {QStringLiteral("a"), QStringLiteral("b")}) {
            for (const char *collection : {"settings", "media", "seasons", "episodes"}) {
                const Attempt list{QString(), QString(), actor, "GET",
                    QStringLiteral("/api/collections/%1/records").arg(QLatin1String(collection)), Body::none,
                    QString()};
                const Answer answer = send(list);
                QCOMPARE(answer.status, 200);
                // Requiring one's own secrets shows the library really is there, so an answer
                // without the victim's data later means refusal and not an empty setup.
                QVERIFY2(!leakIn(answer.body, actor).isEmpty(), collection);
                QVERIFY2(leakIn(answer.body, victimOf(actor)).isEmpty(), collection);
            }
        }
    }

    // One row per attempt, named "collection: name (actor)", carrying only the index into
    // attempts().
    void everyAttemptIsRefused_data()
    {
        QTest::addColumn<int>("index");
        const auto list = attempts();
        for (int i = 0; i < list.size(); ++i)
            QTest::addRow(
                "%s: %s (%s)", qPrintable(list[i].collection), qPrintable(list[i].name), qPrintable(list[i].actor))
                << i;
    }

    void everyAttemptIsRefused()
    {
        QFETCH(int, index);
        // Rebuilt rather than stored, which is why attempts() has to return the same order on
        // every call.
        const Attempt attempt = attempts().at(index);
        // Snapshots bracket just this request, so a change left by an earlier attempt is not
        // blamed on this one.
        const Snapshot before = snapshot();
        const Answer answer = send(attempt);
        // Same choice as victimOf(): attempts by "a" are judged against b's secrets, all others
        // against a's.
        const QString leaked
            = leakIn(answer.body, attempt.actor == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a"));
        const Snapshot after = snapshot();
        QStringList changed;
        for (const auto &collection : collections)
            if (before.value(collection) != after.value(collection))
                changed.append(collection);
        // Counted before the QVERIFY2 checks because each of them returns from the slot on
        // failure, which would otherwise skip the count.
        const bool refused = answer.status != 0 && leaked.isEmpty() && changed.isEmpty();
        count(attempt.collection, refused);
        QVERIFY2(answer.status != 0, "no answer");
        // The message names only the kind of secret found, never its text.
        QVERIFY2(
            leaked.isEmpty(), qPrintable(QStringLiteral("the answer (%1) holds %2").arg(answer.status).arg(leaked)));
        // Shows the status, the changed collections and at most 120 bytes of the answer.
        QVERIFY2(changed.isEmpty(),
            qPrintable(QStringLiteral("answered %1 and changed %2: %3")
                           .arg(answer.status)
                           .arg(changed.join(QLatin1String(", ")), QString::fromUtf8(answer.body.left(120)))));
    }

    // Realtime: b subscribes to every collection and to each of a's records; a changes them all.
    // b hears nothing of it, while a's own subscription (the control) hears every change. b cannot
    // take over a's subscription either.
    void realtimeCarriesNothingOfTheOther()
    {
        // One event stream: the long-lived GET reply, every byte it has delivered so far, and the
        // client id from its connect event.
        struct Stream {
            QNetworkReply *reply = nullptr;
            QByteArray received;
            QString clientId;
        };
        // Opens the stream without a token and waits up to 10 seconds for a complete PB_CONNECT
        // event, ended by a blank line. It reads clientId from the JSON after the first "data:"
        // and returns false on timeout or an empty id. The readyRead lambda holds the Stream by
        // reference, so both Stream locals must outlive their replies.
        const auto open = [this](Stream &stream) {
            stream.reply = m_network.get(
                QNetworkRequest(QUrl(m_backend->baseUrl().toString() + QStringLiteral("/api/realtime"))));
            connect(stream.reply, &QNetworkReply::readyRead, stream.reply,
                [&stream] { stream.received += stream.reply->readAll(); });
            if (!QTest::qWaitFor(
                    [&] { return stream.received.contains("PB_CONNECT") && stream.received.contains("\n\n"); }, 10000))
                return false;
            const auto at = stream.received.indexOf("data:");
            const auto end = stream.received.indexOf('\n', at);
            // at + 5 skips the five characters of "data:", and the slice runs to the end of that
            // line.
            stream.clientId = QJsonDocument::fromJson(stream.received.mid(at + 5, end - at - 5))
                                  .object()
                                  .value(QStringLiteral("clientId"))
                                  .toString();
            return !stream.clientId.isEmpty();
        };
        // Posts the client id and topics with the actor's token, so the token decides whose rules
        // apply; returns only the status, where 204 means accepted.
        const auto subscribe = [this](const Stream &stream, const QString &actor, const QStringList &topics) {
            QNetworkRequest r = request(QStringLiteral("/api/realtime"), actor);
            r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            const QJsonObject body{{QStringLiteral("clientId"), stream.clientId},
                {QStringLiteral("subscriptions"), QJsonArray::fromStringList(topics)}};
            return wait(m_network.post(r, QJsonDocument(body).toJson())).status;
        };

        Stream ofA;
        Stream ofB;
        QVERIFY(open(ofA));
        QVERIFY(open(ofB));
        // Every collection as a whole, a's user record, and each of a's records as "collection/id"
        // once fill() has replaced the placeholders.
        QStringList topics;
        for (const auto &collection : collections)
            topics.append(collection);
        topics.append(QStringLiteral("users/") + m_a.id);
        const QStringList records{QStringLiteral("settings/{a:settings}"), QStringLiteral("media/{a:film}"),
            QStringLiteral("media/{a:series}"), QStringLiteral("seasons/{a:season}"),
            QStringLiteral("episodes/{a:episode}")};
        for (const auto &record : records)
            topics.append(fill(record));
        // Both streams get the same topics, so a's stream is the control for b's.
        QCOMPARE(subscribe(ofB, QStringLiteral("b"), topics), 204);
        QCOMPARE(subscribe(ofA, QStringLiteral("a"), topics), 204);

        // b tries to move a's connection to b's own subscriptions (and b's sign-in).
        const int takeOver = subscribe(ofA, QStringLiteral("b"), {QStringLiteral("media")});
        QVERIFY2(takeOver == 403 || takeOver == 404, qPrintable(QString::number(takeOver)));
        count(QStringLiteral("realtime"), takeOver == 403 || takeOver == 404);

        // a changes every record of a's library, and makes one of each.
        const QList<QPair<QString, QString>> changes{{QStringLiteral("settings"), QStringLiteral("{a:settings}")},
            {QStringLiteral("media"), QStringLiteral("{a:film}")},
            {QStringLiteral("media"), QStringLiteral("{a:series}")},
            {QStringLiteral("seasons"), QStringLiteral("{a:season}")},
            {QStringLiteral("episodes"), QStringLiteral("{a:episode}")},
            {QStringLiteral("users"), QStringLiteral("{A}")}};
        // The first entry is a's text secret, which makes every changed value recognisable in the
        // event data.
        const QString secret = m_secrets.value(QStringLiteral("a")).first();
        for (const auto &[collection, record] : changes) {
            // Picks the field to write: name on users, omdb_api_key on settings, overview
            // elsewhere; each value becomes "<secret> changed".
            const QString field = collection == QLatin1String("users") ? QStringLiteral("name")
                : collection == QLatin1String("settings")              ? QStringLiteral("omdb_api_key")
                                                                       : QStringLiteral("overview");
            const Attempt change{collection, QString(), QStringLiteral("a"), "PATCH",
                QStringLiteral("/api/collections/%1/records/%2").arg(collection, record), Body::json,
                QStringLiteral("{\"%1\":\"%2 changed\"}").arg(field, secret)};
            QCOMPARE(send(change).status, 200);
        }
        // Adds a create event; its title ends in " new", so it is not among the six " changed"
        // values counted below.
        make(QStringLiteral("a"), QStringLiteral("media"),
            {{QStringLiteral("owner"), m_a.id}, {QStringLiteral("title"), secret + QStringLiteral(" new")}});

        // a hears each change (the control); b hears none.
        QVERIFY(QTest::qWaitFor([&] { return ofA.received.count(secret.toUtf8() + " changed") >= 6; }, 10000));
        // b is to hear nothing, so no event comes to wait for: the bound runs well past a's last
        // event, and anything b hears ends it early.
        (void)QTest::qWaitFor(
            [&] {
                // Looks for an "event:" line named after any subscribed topic.
                for (const auto &topic : topics)
                    if (ofB.received.contains("event:" + topic.toUtf8() + '\n'))
                        return true;
                return false;
            },
            500);
        // Each topic counts as one realtime attempt, refused when b received no event under that
        // topic's name.
        for (const auto &topic : topics) {
            const bool heard = ofB.received.contains("event:" + topic.toUtf8() + '\n');
            count(QStringLiteral("realtime"), !heard);
            QVERIFY2(!heard, qPrintable(topic));
        }
        // Scans everything b received, which also covers data arriving under event names not in
        // the topic list.
        QVERIFY2(
            leakIn(ofB.received, QStringLiteral("a")).isEmpty(), qPrintable(leakIn(ofB.received, QStringLiteral("a"))));
        // Aborting before the Stream locals go out of scope ends delivery to the lambdas that
        // capture them; deleteLater then frees both replies.
        ofA.reply->abort();
        ofB.reply->abort();
        ofA.reply->deleteLater();
        ofB.reply->deleteLater();
    }
};

// Builds the test's main for IsolationTest; the moc include below supplies the meta-object code
// that Q_OBJECT needs in a .cpp file.
ZERLITH_TEST_GUILESS_MAIN(IsolationTest)
#include "isolation_test.moc"
