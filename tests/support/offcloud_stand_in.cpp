#include "offcloud_stand_in.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOffcloudStandIn, "zerlith.test.offcloud_stand_in")

namespace {

StandInResponse json(const QJsonObject &body, int status = 200)
{
    return StandInResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

// A job of one file is that file, and named by it.
QString jobName(const OffcloudStandIn::JobScript &script)
{
    return script.files.size() == 1 ? script.files.first() : script.fileName;
}

StandInResponse error(const QString &message, int status = 200)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

} // namespace

OffcloudStandIn::OffcloudStandIn(QObject *parent)
    : StandInServer(parent)
{
}

QUrl OffcloudStandIn::apiBase() const
{
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/api"));
    return url;
}

QString OffcloudStandIn::addJob(const QString &key, const JobScript &script)
{
    // Offcloud's ids are 24 hexadecimal digits.
    const QString id = QStringLiteral("5f%1").arg(m_nextId++, 22, 16, QLatin1Char('0'));
    m_jobs[key].insert(id, Job{id, QString(), script, 0});
    return id;
}

void OffcloudStandIn::fail(const QString &path, Failure failure, int delayMs)
{
    m_failures.insert(path, {failure, delayMs});
}

QString OffcloudStandIn::downloadLink(const QString &requestId, const QString &file) const
{
    for (const auto &jobs : m_jobs) {
        const auto found = jobs.constFind(requestId);
        if (found == jobs.constEnd())
            continue;
        const QString name = !file.isEmpty() ? file
            : found->script.files.isEmpty()  ? found->script.fileName
                                             : found->script.files.first();
        return baseUrl().toString() + QStringLiteral("/cloud/download/") + requestId + QLatin1Char('/')
            + QString::fromLatin1(QUrl::toPercentEncoding(name));
    }
    return {};
}

void OffcloudStandIn::reset()
{
    m_keys.clear();
    m_script = JobScript();
    m_notAvailable.clear();
    m_jobs.clear();
    m_answers.clear();
    m_failures.clear();
    m_parts.clear();
    stopRedirecting();
    clearRequests();
}

StandInResponse OffcloudStandIn::handle(const RecordedRequest &request)
{
    if (!request.path.startsWith(QLatin1String("/api/")))
        return StandInServer::handle(request);

    const auto failure = m_failures.value(request.path, {Failure::None, 0});
    switch (failure.first) {
    case Failure::ServerError:
        return error(QStringLiteral("Internal server error"), 500);
    case Failure::NotJson:
        return StandInResponse::bytes("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
    case Failure::MissingFields:
        return json(QJsonObject());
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

StandInResponse OffcloudStandIn::answer(const RecordedRequest &request)
{
    const QString key = request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    if (key.isEmpty() || !m_keys.contains(key))
        return error(QStringLiteral("NOAUTH"), 401);
    const QString explorePrefix = QStringLiteral("/api/cloud/explore/");
    const bool explore = request.path.startsWith(explorePrefix);
    if (request.method != (explore ? QByteArray("GET") : QByteArray("POST")))
        return error(QStringLiteral("Method not allowed"), 405);
    if (m_answers.contains(request.path))
        return StandInResponse::json(m_answers.value(request.path));
    if (request.path == QLatin1String("/api/cloud"))
        return create(request, key);
    if (request.path == QLatin1String("/api/cloud/status"))
        return status(request, key);
    if (explore)
        return exploreJob(request.path.mid(explorePrefix.size()), key);
    return error(QStringLiteral("Not found"), 404);
}

StandInResponse OffcloudStandIn::create(const RecordedRequest &request, const QString &key)
{
    QString link;
    if (FormData::isMultipart(request)) {
        const auto parts = FormData::parts(request);
        for (const auto &part : parts) {
            m_parts.append(part);
            qCDebug(lcOffcloudStandIn).noquote()
                << "part" << part.name << "file" << part.fileName << part.data.size() << "bytes";
            if (part.name == QLatin1String("url") && !part.fileName.isEmpty() && part.data.startsWith('d'))
                link = part.fileName;
        }
    } else if (FormData::isUrlEncoded(request)) {
        link = FormData::field(request, QStringLiteral("url")).value_or(QString());
        if (!link.startsWith(QLatin1String("magnet:?")) && !link.startsWith(QLatin1String("http")))
            link.clear();
    }
    if (link.isEmpty())
        return error(QStringLiteral("Please enter a valid URL"));
    if (!m_notAvailable.isEmpty())
        return json(QJsonObject{{QStringLiteral("not_available"), m_notAvailable}});

    const QString id = addJob(key, m_script);
    m_jobs[key][id].originalLink = link;
    const bool done = m_script.runningChecks == 0 && !m_script.fails;
    return json(QJsonObject{{QStringLiteral("requestId"), id}, {QStringLiteral("fileName"), jobName(m_script)},
        {QStringLiteral("site"), QStringLiteral("BitTorrent")},
        {QStringLiteral("status"), done ? QStringLiteral("downloaded") : QStringLiteral("created")},
        {QStringLiteral("originalLink"), link},
        {QStringLiteral("createdOn"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
}

StandInResponse OffcloudStandIn::status(const RecordedRequest &request, const QString &key)
{
    const QString id = FormData::field(request, QStringLiteral("requestId")).value_or(QString());
    auto &jobs = m_jobs[key];
    auto found = jobs.find(id);
    if (found == jobs.end())
        return error(QStringLiteral("Request not found"));

    Job &job = *found;
    ++job.checks;
    QJsonObject state{{QStringLiteral("requestId"), job.id}, {QStringLiteral("fileName"), jobName(job.script)}};
    if (job.checks <= job.script.runningChecks) {
        static const QStringList running{
            QStringLiteral("created"), QStringLiteral("queued"), QStringLiteral("downloading")};
        state.insert(QStringLiteral("status"), running.at(std::min<qsizetype>(job.checks - 1, running.size() - 1)));
        state.insert(QStringLiteral("progress"), 0.5);
    } else if (job.script.fails) {
        state.insert(QStringLiteral("status"), QStringLiteral("error"));
        state.insert(QStringLiteral("message"), QStringLiteral("Download failed"));
    } else {
        state.insert(QStringLiteral("status"), QStringLiteral("downloaded"));
        state.insert(QStringLiteral("progress"), 1);
    }
    return json(QJsonObject{{QStringLiteral("status"), state}});
}

StandInResponse OffcloudStandIn::exploreJob(const QString &id, const QString &key)
{
    const auto &jobs = m_jobs[key];
    const auto found = jobs.constFind(id);
    if (found == jobs.constEnd())
        return error(QStringLiteral("Request not found"));
    if (found->script.fails || (found->script.runningChecks > 0 && found->checks <= found->script.runningChecks))
        return error(QStringLiteral("The file is not downloaded yet"));
    if (found->script.files.size() == 1)
        return error(QStringLiteral("Bad archive"));
    QJsonArray links;
    for (const auto &file : found->script.files)
        links.append(downloadLink(id, file));
    return StandInResponse::json(QJsonDocument(links).toJson(QJsonDocument::Compact));
}
