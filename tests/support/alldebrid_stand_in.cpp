/*
 * Answers HTTP requests under /v4/ and /v4.1/ the way the AllDebrid API does, and passes any other
 * path to StandInServer::handle. handle first applies a body set with setAnswer or a scripted
 * failure for the exact path; answer then checks the method and the bearer key and dispatches to
 * upload, status, files or unlock. Uploads create jobs from the current JobScript under the
 * caller's key, each status call advances a job's check counter, and that counter decides whether
 * files returns a tree of file links. Those links are kept in m_fileLinks by token, and unlock
 * turns them into direct links for the key that owns them. All state stays in member maps until
 * reset.
 */
#include "alldebrid_stand_in.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAllDebridStandIn, "zerlith.test.alldebrid_stand_in")

namespace {

// Wraps `data` in the {"status":"success","data":...} envelope as compact JSON, with no status
// passed to StandInResponse::json.
StandInResponse success(const QJsonObject &data)
{
    const QJsonObject body{{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("data"), data}};
    return StandInResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject errorObject(const QString &code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

// Most refusals answer 200 with an error body, as the default here does; callers pass 400, 401,
// 404, 405 or 500 only for agent, auth, endpoint, method and server failures.
StandInResponse error(const QString &code, const QString &message, int status = 200)
{
    const QJsonObject body{
        {QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), errorObject(code, message)}};
    return StandInResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

// Turns the code chosen in statusEntry into its text: 0 to 3 are the running stages and 4 is
// ready; any other code, in practice 5 for a failing job, reads "Upload fail".
QString statusText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("In Queue");
    case 1:
        return QStringLiteral("Downloading");
    case 2:
        return QStringLiteral("Compressing / Moving");
    case 3:
        return QStringLiteral("Uploading");
    case 4:
        return QStringLiteral("Ready");
    default:
        return QStringLiteral("Upload fail");
    }
}

} // namespace

// unlock accepts only links that start with m_webBase plus "/f/", so a link on any other host
// answers LINK_DOWN.
AllDebridStandIn::AllDebridStandIn(QObject *parent)
    : StandInServer(parent)
    , m_webBase(QStringLiteral("https://alldebrid.stand-in.test"))
{
}

// Job ids share one counter with addFileLink tokens, so no id repeats. A job starts with zero
// checks and is stored under its key, so another key's lookups never find it.
QString AllDebridStandIn::addJob(const QString &key, const JobScript &script)
{
    Job job{QString::number(m_nextId++), script, 0};
    m_jobs[key].insert(job.id, job);
    return job.id;
}

// Replaces any earlier failure for the same path. Matching is on the exact request path, so
// "/v4/magnet/status" and "/v4.1/magnet/status" are set apart.
void AllDebridStandIn::fail(const QString &path, Failure failure, int delayMs)
{
    m_failures.insert(path, {failure, delayMs});
}

// The token is the text after the last slash, e.g. ".../f/7x0" gives "7x0"; an unknown token gives
// an empty string. The base is the one from setDirectLinkBase when it is valid, else this server,
// and the filename is percent-encoded, so "a b.mkv" becomes ".../dl/7x0/a%20b.mkv".
QString AllDebridStandIn::directLinkFor(const QString &fileLink) const
{
    const QString token = fileLink.section(QLatin1Char('/'), -1);
    const auto found = m_fileLinks.constFind(token);
    if (found == m_fileLinks.constEnd())
        return {};
    const QUrl base = m_directBase.isValid() ? m_directBase : baseUrl();
    return base.toString() + QStringLiteral("/dl/") + token + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(found->filename));
}

// The token has the form filesEntry gives a job's first file (id, "x", index), but it takes a
// fresh counter value, so it cannot clash with any job's tokens.
QString AllDebridStandIn::addFileLink(const QString &key, const QString &filename, qint64 size)
{
    const QString token = QString::number(m_nextId++) + QStringLiteral("x0");
    m_fileLinks.insert(token, FileLink{key, filename, size});
    return m_webBase.toString() + QStringLiteral("/f/") + token;
}

// m_webBase, m_directBase and m_nextId survive a reset, so ids keep counting upward across tests;
// m_script goes back to the default JobScript.
void AllDebridStandIn::reset()
{
    m_keys.clear();
    m_script = JobScript();
    m_jobs.clear();
    m_fileLinks.clear();
    m_magnetsAnswers.clear();
    m_filesAnswers.clear();
    m_answers.clear();
    m_failures.clear();
    m_parts.clear();
    m_unlockedFiles.clear();
    stopRedirecting();
    clearRequests();
}

// Order matters: a setAnswer body wins over a failure, and a failure wins over the normal answer.
// Slow still runs answer, so a delayed status call counts its check before the delay is applied.
StandInResponse AllDebridStandIn::handle(const RecordedRequest &request)
{
    if (!request.path.startsWith(QLatin1String("/v4/")) && !request.path.startsWith(QLatin1String("/v4.1/")))
        return StandInServer::handle(request);

    if (m_answers.contains(request.path))
        return StandInResponse::json(m_answers.value(request.path));
    // A path with no failure gets {None, 0} and falls through to answer.
    const auto failure = m_failures.value(request.path, {Failure::None, 0});
    switch (failure.first) {
    case Failure::ServerError:
        return error(QStringLiteral("INTERNAL"), QStringLiteral("Internal server error"), 500);
    case Failure::NotJson:
        return StandInResponse::bytes("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
    case Failure::MissingFields:
        // A success with an empty data object, so the caller finds neither magnets nor a link.
        return success(QJsonObject());
    case Failure::Slow: {
        StandInResponse late = answer(request);
        late.delayMs = failure.second;
        return late;
    }
    case Failure::None:
        break;
    }
    return answer(request);
}

StandInResponse AllDebridStandIn::answer(const RecordedRequest &request)
{
    // This is checked before the method and the key, so the retired call answers DISCONTINUED with
    // status 200 even without a key.
    if (request.path == QLatin1String("/v4/magnet/status"))
        return error(QStringLiteral("DISCONTINUED"),
            QStringLiteral("This endpoint is discontinued, use /v4.1/magnet/status and /v4/magnet/files"));
    if (request.method != "POST")
        return error(QStringLiteral("BAD_METHOD"), QStringLiteral("Use POST"), 405);
    const QByteArray authorization = request.header("Authorization");
    if (authorization.isEmpty())
        return error(QStringLiteral("AUTH_MISSING_APIKEY"), QStringLiteral("The auth apikey was not sent"), 401);
    // mid(7) drops the 7 characters of "Bearer "; the prefix itself is checked next, so "Basic
    // <key>" is refused even when the rest is a key added with addKey. A key sent anywhere but
    // this header is never read.
    const QString key = QString::fromUtf8(authorization.mid(7));
    if (!authorization.startsWith("Bearer ") || !m_keys.contains(key))
        return error(QStringLiteral("AUTH_BAD_APIKEY"), QStringLiteral("The auth apikey is invalid"), 401);

    if (request.path == QLatin1String("/v4/link/unlock"))
        return unlock(request, key);
    if (request.path == QLatin1String("/v4/magnet/upload"))
        return uploadMagnets(request, key);
    if (request.path == QLatin1String("/v4/magnet/upload/file"))
        return uploadFiles(request, key);
    if (request.path == QLatin1String("/v4.1/magnet/status"))
        return status(request, key);
    if (request.path == QLatin1String("/v4/magnet/files"))
        return files(request, key);
    return error(QStringLiteral("NO_SUCH_ENDPOINT"), QStringLiteral("This endpoint does not exist"), 404);
}

// Makes a job from the current m_script and reports its size as the sum of the script's files,
// e.g. files of 100 and 200 bytes give 300. The hash is the SHA-1 hex of `name`, so the same
// magnet gives the same hash but a new id on each upload. "ready" is true only for a script with
// zero running checks that does not fail.
QJsonObject AllDebridStandIn::uploadEntry(const QString &key, const QString &name)
{
    const QString id = addJob(key, m_script);
    // The id was inserted by addJob just above, so operator[] finds the job rather than creating
    // one.
    const Job &job = m_jobs[key][id];
    qint64 size = 0;
    for (const auto &file : job.script.files)
        size += file.size;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
    return QJsonObject{{QStringLiteral("hash"), hash}, {QStringLiteral("name"), job.script.name},
        {QStringLiteral("size"), size}, {QStringLiteral("ready"), job.script.runningChecks == 0 && !job.script.fails},
        {QStringLiteral("id"), id.toLongLong()}};
}

StandInResponse AllDebridStandIn::uploadMagnets(const RecordedRequest &request, const QString &key)
{
    // A body that is not URL-encoded is refused like an empty list, with status 200.
    if (!FormData::isUrlEncoded(request))
        return error(QStringLiteral("MAGNET_NO_URI"), QStringLiteral("No magnet sent"));
    QJsonArray magnets;
    const auto fields = FormData::fields(request);
    // Fields are read in order; only non-empty "magnets[]" values count. A value without the
    // "magnet:?" prefix gets its own error entry, but it still fills the array, so a request with
    // only bad magnets answers success.
    for (const auto &[name, value] : fields) {
        if (name != QLatin1String("magnets[]") || value.isEmpty())
            continue;
        if (!value.startsWith(QLatin1String("magnet:?"))) {
            magnets.append(QJsonObject{{QStringLiteral("magnet"), value},
                {QStringLiteral("error"),
                    errorObject(QStringLiteral("MAGNET_INVALID_URI"), QStringLiteral("This magnet is not valid"))}});
            continue;
        }
        QJsonObject entry = uploadEntry(key, value);
        entry.insert(QStringLiteral("magnet"), value);
        magnets.append(entry);
    }
    if (magnets.isEmpty())
        return error(QStringLiteral("MAGNET_NO_URI"), QStringLiteral("No magnet sent"));
    return success(QJsonObject{{QStringLiteral("magnets"), magnets}});
}

StandInResponse AllDebridStandIn::uploadFiles(const RecordedRequest &request, const QString &key)
{
    // Every part is recorded in m_parts before the filter, non-file parts included, so
    // uploadedParts shows the whole multipart body.
    const auto parts = FormData::parts(request);
    QJsonArray files;
    for (const auto &part : parts) {
        m_parts.append(part);
        qCDebug(lcAllDebridStandIn).noquote()
            << "part" << part.name << "file" << part.fileName << part.data.size() << "bytes";
        if (part.name != QLatin1String("files[]") || part.fileName.isEmpty())
            continue;
        // A part counts as a .torrent only if its bytes begin with 'd', the start of a bencoded
        // dictionary; any other upload gets a per-file error entry.
        if (!part.data.startsWith('d')) {
            files.append(QJsonObject{{QStringLiteral("file"), part.fileName},
                {QStringLiteral("error"),
                    errorObject(QStringLiteral("MAGNET_FILE_UPLOAD_FAILED"), QStringLiteral("File upload failed"))}});
            continue;
        }
        // The hash source is the hex of the file's bytes, so identical files give identical
        // hashes.
        QJsonObject entry = uploadEntry(key, QString::fromLatin1(part.data.toHex()));
        entry.insert(QStringLiteral("file"), part.fileName);
        files.append(entry);
    }
    if (files.isEmpty())
        return error(QStringLiteral("MAGNET_NO_FILE"), QStringLiteral("No file sent"));
    return success(QJsonObject{{QStringLiteral("files"), files}});
}

// Each call counts one check. With runningChecks 3, checks 1, 2 and 3 give codes 0, 1 and 2, and
// check 4 gives 4, or 5 for a failing script. With runningChecks 6, checks 4 to 6 all stay at 3
// because of the cap. With runningChecks 0, the first check is already 4 or 5.
QJsonObject AllDebridStandIn::statusEntry(const QString &key, Job &job)
{
    Q_UNUSED(key)
    ++job.checks;
    int code = 4;
    if (job.checks <= job.script.runningChecks)
        code = std::min(job.checks - 1, 3);
    else if (job.script.fails)
        code = 5;

    qint64 size = 0;
    for (const auto &file : job.script.files)
        size += file.size;
    // Here the hash is the SHA-1 of the job id, not of the uploaded magnet or file.
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(job.id.toUtf8(), QCryptographicHash::Sha1).toHex());
    // completionDate is non-zero only when the code is 4 (ready).
    return QJsonObject{{QStringLiteral("id"), job.id.toLongLong()}, {QStringLiteral("filename"), job.script.name},
        {QStringLiteral("size"), size}, {QStringLiteral("hash"), hash}, {QStringLiteral("status"), statusText(code)},
        {QStringLiteral("statusCode"), code}, {QStringLiteral("uploadDate"), 1765800000},
        {QStringLiteral("completionDate"), code == 4 ? 1765800060 : 0}, {QStringLiteral("type"), QStringLiteral("m")},
        {QStringLiteral("notified"), false}, {QStringLiteral("version"), 2}};
}

StandInResponse AllDebridStandIn::status(const RecordedRequest &request, const QString &key)
{
    if (!FormData::isUrlEncoded(request))
        return error(
            QStringLiteral("MAGNET_INVALID_ID"), QStringLiteral("This magnet ID does not exist or is invalid"));
    // A missing id becomes an empty string, which is refused below, as is an id of another key's
    // job.
    const QString id = FormData::field(request, QStringLiteral("id")).value_or(QString());
    auto &jobs = m_jobs[key];
    auto found = jobs.find(id);
    if (id.isEmpty() || found == jobs.end())
        return error(
            QStringLiteral("MAGNET_INVALID_ID"), QStringLiteral("This magnet ID does not exist or is invalid"));
    // statusEntry runs before the override is checked, so a job still counts its check under
    // setMagnetsAnswer. "magnets" is a single object here, not an array.
    QJsonValue magnets = statusEntry(key, *found);
    if (m_magnetsAnswers.contains(id))
        magnets = m_magnetsAnswers.value(id);
    return success(QJsonObject{{QStringLiteral("magnets"), magnets}});
}

QJsonObject AllDebridStandIn::filesEntry(const QString &key, const QString &id)
{
    auto &jobs = m_jobs[key];
    const auto found = jobs.constFind(id);
    // An id that parses as a positive number goes back as a JSON number; any other id, such as
    // "abc" or "0", is echoed as the string sent.
    const QJsonValue idValue = id.toLongLong() > 0 ? QJsonValue(id.toLongLong()) : QJsonValue(id);
    if (found == jobs.constEnd())
        return QJsonObject{{QStringLiteral("id"), idValue},
            {QStringLiteral("error"),
                errorObject(QStringLiteral("MAGNET_INVALID_ID"),
                    QStringLiteral("This magnet ID does not exist or is invalid"))}};
    const Job &job = *found;
    // files itself counts no check. With runningChecks 2, a files call after two status calls
    // answers MAGNET_NOT_READY, and after the third it lists the files.
    const bool ready = !job.script.fails && (job.script.runningChecks == 0 || job.checks > job.script.runningChecks);
    if (!ready)
        return QJsonObject{{QStringLiteral("id"), idValue},
            {QStringLiteral("error"),
                errorObject(QStringLiteral("MAGNET_NOT_READY"), QStringLiteral("This magnet is not ready yet"))}};

    QJsonArray leaves;
    for (int i = 0; i < job.script.files.size(); ++i) {
        const File &file = job.script.files.at(i);
        // The token is the job id, "x" and the file index, e.g. the second file of job "5" gives
        // "5x1". Later calls overwrite the same entries, so repeated calls give the same links,
        // each bound to this key for unlock.
        const QString token = job.id + QLatin1Char('x') + QString::number(i);
        m_fileLinks.insert(token, FileLink{key, file.filename, file.size});
        leaves.append(QJsonObject{{QStringLiteral("n"), file.filename}, {QStringLiteral("s"), file.size},
            {QStringLiteral("l"), m_webBase.toString() + QStringLiteral("/f/") + token}});
    }
    // A torrent of several files has them in its folder.
    QJsonArray tree = leaves;
    // A single file stays a flat array holding its leaf. Two or more go under one folder node
    // named after the script, with the leaves under "e".
    if (leaves.size() > 1)
        tree = QJsonArray{QJsonObject{{QStringLiteral("n"), job.script.name}, {QStringLiteral("e"), leaves}}};
    return QJsonObject{{QStringLiteral("id"), idValue}, {QStringLiteral("files"), tree}};
}

StandInResponse AllDebridStandIn::files(const RecordedRequest &request, const QString &key)
{
    QStringList ids;
    if (FormData::isUrlEncoded(request)) {
        const auto fields = FormData::fields(request);
        for (const auto &[name, value] : fields)
            if (name == QLatin1String("id[]"))
                ids.append(value);
    }
    // A body that is not URL-encoded, or one without an "id[]" field, is refused as one invalid
    // id.
    if (ids.isEmpty())
        return error(
            QStringLiteral("MAGNET_INVALID_ID"), QStringLiteral("This magnet ID does not exist or is invalid"));
    // If any listed id has a setFilesAnswer value, the whole answer is the value for the first
    // such id in request order. filesEntry then never runs, so no file links are registered for
    // that call.
    for (const auto &id : ids)
        if (m_filesAnswers.contains(id))
            return success(QJsonObject{{QStringLiteral("magnets"), m_filesAnswers.value(id)}});
    QJsonArray magnets;
    for (const auto &id : ids)
        magnets.append(filesEntry(key, id));
    return success(QJsonObject{{QStringLiteral("magnets"), magnets}});
}

StandInResponse AllDebridStandIn::unlock(const RecordedRequest &request, const QString &key)
{
    // Only the presence of "agent" is checked, so an empty value passes.
    if (!FormData::field(request, QStringLiteral("agent")).has_value())
        return error(
            QStringLiteral("AUTH_MISSING_AGENT"), QStringLiteral("You must send a meaningful agent parameter"), 400);
    const QString link = FormData::field(request, QStringLiteral("link")).value_or(QString());
    // The link must start with the web base plus "/f/", its token must still exist (dropFileLink
    // removes it), and it must belong to the caller's key; otherwise the answer is LINK_DOWN with
    // status 200.
    const QString token = link.section(QLatin1Char('/'), -1);
    const auto found = m_fileLinks.constFind(token);
    // A file link of a job unlocks for the account that ran the job, and for no other.
    if (!link.startsWith(m_webBase.toString() + QStringLiteral("/f/")) || found == m_fileLinks.constEnd()
        || found->key != key)
        return error(
            QStringLiteral("LINK_DOWN"), QStringLiteral("This link is not available on the file hoster website"));
    qCInfo(lcAllDebridStandIn).noquote() << "unlock of" << found->filename;
    // Recorded on every successful unlock, so unlocking the same link twice lists its file twice.
    m_unlockedFiles.append(found->filename);
    return success(QJsonObject{{QStringLiteral("link"), directLinkFor(link)},
        {QStringLiteral("host"), QStringLiteral("alldebrid")}, {QStringLiteral("filename"), found->filename},
        {QStringLiteral("filesize"), found->size}, {QStringLiteral("streaming"), QJsonArray()}});
}
