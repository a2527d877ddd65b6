#include "offcloud_service.h"

#include "services/offcloud_answers.h"

#include "app/app_config.h"
#include "services/http/torrent_part.h"
#include "services/settings_service.h"
#include "services/torrent_files.h"
#include "utils/json_value.h"
#include "utils/logging.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>

ZERLITH_LOGGER(lcOffcloud, "offcloud")

using DebridHttp::Connection;
using Http::Answer;

namespace {

const QString cloudPath = QStringLiteral("/cloud");
const QString cloudStatusPath = QStringLiteral("/cloud/status");
const QString cloudExplorePath = QStringLiteral("/cloud/explore/");

OffcloudUploadResult failure(const QString &text, DebridFailure why = DebridFailure::other)
{
    return OffcloudUploadResult{std::nullopt, false, text, why};
}

OffcloudStatusResult errorStatus(const QString &requestId)
{
    return OffcloudStatusResult{
        OffcloudMagnetStatus::error, std::nullopt, requestId, std::nullopt, DebridFailure::jobFailed};
}

// The API lives below "/api" of the service's address; a configured base may already name it.
// `path` is already percent-encoded.
QNetworkRequest request(const QString &path, const QString &key)
{
    QUrl base = AppConfig::current().offcloudApiBase;
    QString basePath = base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    if (!basePath.endsWith(QLatin1String("/api")))
        base.setPath(basePath + QLatin1String("/api"), QUrl::StrictMode);
    QUrl url = Http::join(base, path);
    url.setQuery(QStringLiteral("key=") + Http::segment(key), QUrl::StrictMode);
    return QNetworkRequest(url);
}

QCoro::Task<OffcloudUploadResult> upload(Connection connection, QByteArray form, QHttpMultiPart *multiPart, QString key)
{
    QNetworkRequest post = request(cloudPath, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    qCDebug(lcOffcloud).noquote() << "POST" << path;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form, multiPart);
    Http::logAnswer(lcOffcloud(), path, answer, key);
    if (answer.failure) {
        qCWarning(lcOffcloud).noquote() << "upload got no answer:" << DebridHttp::failureText(answer);
        co_return failure(DebridHttp::failureText(answer), DebridFailure::serviceDown);
    }
    if (answer.status != 200) {
        const auto refused = OffcloudAnswers::errorText(answer.body);
        const DebridFailure why = OffcloudAnswers::failureOf(refused.value_or(QString()), answer.status);
        OffcloudUploadResult result = failure(
            QStringLiteral("HTTP %1: %2").arg(answer.status).arg(Http::bodyText(answer.body, key, 2000)), why);
        if (refused)
            result.errorCode = Http::bodyText(refused->toUtf8(), key, 300);
        qCWarning(lcOffcloud).noquote() << "upload refused: HTTP" << answer.status
                                        << result.errorCode.value_or(QString());
        co_return result;
    }
    QString error;
    const auto object = Http::jsonObject(answer.body, &error);
    if (!object) {
        qCWarning(lcOffcloud).noquote() << "upload answer unreadable:" << error;
        co_return failure(error);
    }
    OffcloudUploadResult result = OffcloudAnswers::uploadResult(*object);
    if (!result.success) {
        if (result.errorCode)
            result.errorCode = Http::bodyText(result.errorCode->toUtf8(), key, 300);
        qCWarning(lcOffcloud).noquote() << "upload refused:" << result.errorCode.value_or(QString());
        co_return result;
    }
    qCDebug(lcOffcloud).noquote() << "job" << result.requestId.value_or(QString()) << "created";
    co_return result;
}

// The status answer as it came.
QCoro::Task<Answer> statusAnswer(Connection connection, QString requestId, QString key)
{
    QNetworkRequest post = request(cloudStatusPath, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    const Http::Fields fields{{QStringLiteral("requestId"), requestId}};
    const QByteArray form = Http::formBody(fields);
    qCDebug(lcOffcloud).noquote() << "POST" << path << "for job" << requestId;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form);
    // A finished job's answer holds its download link: the log drops it.
    Http::logAnswer(lcOffcloud(), path, answer, key);
    co_return answer;
}

// The JSON object of a status answer with status 200; none (logged) otherwise.
std::optional<QJsonObject> statusObject(const Answer &answer)
{
    if (answer.status != 200)
        return std::nullopt;
    QString error;
    const auto object = Http::jsonObject(answer.body, &error);
    if (!object)
        qCDebug(lcOffcloud).noquote() << "status answer unreadable:" << error;
    return object;
}

QCoro::Task<std::optional<QJsonObject>> status(Connection connection, QString requestId, QString key)
{
    co_return statusObject(co_await statusAnswer(std::move(connection), std::move(requestId), std::move(key)));
}

// What the cloud's explore call lists of a finished job. The cloud lists no folder for a job of
// one file: that file, named `fileName` by the status answer, is at its cloud download link.
QCoro::Task<DebridHttp::JobFiles> explore(
    Connection connection, QString requestId, QString key, std::optional<QString> fileName)
{
    const QNetworkRequest get = request(cloudExplorePath + Http::segment(requestId), key);
    const QString path = get.url().path();
    qCDebug(lcOffcloud).noquote() << "GET" << path;
    const Answer answer = co_await Http::send(connection.network.get(), get, "GET");
    // The answer lists links that carry no key but lead to the user's files: the log drops them.
    Http::logAnswer(lcOffcloud(), path, answer, key);
    if (!answer.answered() || answer.status >= 500)
        co_return DebridHttp::JobFiles{true, std::nullopt};
    if (OffcloudAnswers::isOneFile(answer.body)) {
        if (!fileName)
            co_return DebridHttp::JobFiles{};
        const QString link
            = OffcloudAnswers::cloudDownloadLink(AppConfig::current().offcloudWebBase, requestId, *fileName);
        co_return DebridHttp::JobFiles{false, QList<UnifiedFile>{OffcloudAnswers::linkedFile(link)}};
    }
    if (answer.status != 200)
        co_return DebridHttp::JobFiles{};
    co_return DebridHttp::JobFiles{false, OffcloudAnswers::exploredFiles(answer.body)};
}

QCoro::Task<OffcloudUploadResult> uploadFormWith(Connection connection, QString key, QString url)
{
    const Http::Fields fields{{QStringLiteral("url"), url}};
    const QByteArray form = Http::formBody(fields);
    co_return co_await upload(connection, form, nullptr, key);
}

QCoro::Task<OffcloudUploadResult> uploadTorrentFileWith(Connection connection, QString key, PickedFile file)
{
    auto read = Http::torrentFilePart(QStringLiteral("url"), file.path, file.name);
    if (!read.part) {
        qCDebug(lcOffcloud).noquote() << "cannot read" << file.name << "-" << read.problem;
        co_return failure(read.problem);
    }
    QHttpMultiPart *multiPart = Http::multipart({*read.part});
    co_return co_await upload(connection, {}, multiPart, key);
}

QCoro::Task<std::optional<OffcloudStatusResult>> checkMagnetStatusWith(
    Connection connection, QString key, QString requestId, std::optional<EpisodeCode> episode)
{
    const Answer answer = co_await statusAnswer(connection, requestId, key);
    if (DebridHttp::isPassingFailure(answer)) {
        qCDebug(lcOffcloud).noquote() << "the status of job" << requestId << "is not known now";
        co_return std::nullopt;
    }
    const auto object = statusObject(answer);
    if (!object) {
        const auto refused = OffcloudAnswers::errorText(answer.body);
        const DebridFailure why = OffcloudAnswers::failureOf(refused.value_or(QString()), answer.status);
        const QString said = Http::bodyText(refused.value_or(QString()).toUtf8(), key, 300);
        qCWarning(lcOffcloud).noquote() << "the status of job" << requestId << "was refused: HTTP" << answer.status
                                        << said;
        co_return OffcloudStatusResult{OffcloudMagnetStatus::error, std::nullopt, requestId, std::nullopt,
            why == DebridFailure::badKey ? why : DebridFailure::jobFailed,
            refused ? std::optional<QString>(said) : std::nullopt};
    }
    const auto result = OffcloudAnswers::statusResult(*object, requestId);
    if (!result) {
        qCDebug(lcOffcloud).noquote() << "the status answer does not list job" << requestId;
        co_return std::nullopt;
    }
    if (result->status != OffcloudMagnetStatus::ready) {
        auto unready = *result;
        if (unready.errorCode)
            unready.errorCode = Http::bodyText(unready.errorCode->toUtf8(), key, 300);
        co_return unready;
    }

    // The link of a one-file job, else the files the cloud lists for it.
    if (result->url) {
        const auto chosen = TorrentFiles::chooseFile({OffcloudAnswers::linkedFile(*result->url)}, episode);
        if (chosen)
            co_return OffcloudStatusResult{OffcloudMagnetStatus::ready, chosen->link, requestId, chosen->filename};
    }
    const DebridHttp::JobFiles explored = co_await explore(connection, requestId, key, result->fileName);
    if (explored.passing)
        co_return std::nullopt;
    const auto chosen = TorrentFiles::chooseFile(explored.files.value_or(QList<UnifiedFile>()), episode);
    if (!chosen) {
        qCWarning(lcOffcloud).noquote() << "job" << requestId << "is downloaded without a file for the record";
        co_return errorStatus(requestId);
    }
    co_return OffcloudStatusResult{OffcloudMagnetStatus::ready, chosen->link, requestId, chosen->filename};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfoWith(Connection connection, QString key, QString requestId)
{
    const auto answer = co_await status(connection, requestId, key);
    if (!answer)
        co_return std::nullopt;
    const auto name = OffcloudAnswers::jobName(*answer, requestId);
    if (!name)
        co_return std::nullopt;
    UnifiedTorrentInfo info;
    info.name = *name;
    co_return info;
}

QCoro::Task<std::optional<QString>> unlockStreamingUrlWith(QString link)
{
    co_return link;
}

std::optional<QString> keyIn(const DebridSettings &settings)
{
    return settings.offcloudApiKey();
}

const DebridHttp::KeySource keySource{"Offcloud", &lcOffcloud, &keyIn};

// A blank id names no job: nothing is asked, whether or not there is a key.
QCoro::Task<std::optional<OffcloudStatusResult>> checkNamedJob(
    Connection connection, QString requestId, std::optional<EpisodeCode> episode)
{
    if (requestId.trimmed().isEmpty())
        co_return errorStatus(requestId);
    co_return co_await DebridHttp::withKey(keySource, std::move(connection), std::optional<OffcloudStatusResult>(),
        &checkMagnetStatusWith, std::move(requestId), std::move(episode));
}

} // namespace

OffcloudService::OffcloudService(SettingsService &settings)
    : m_connection(DebridHttp::connection(settings))
{
}

OffcloudService OffcloudService::forOperation(DebridSettings settings) const
{
    OffcloudService client = *this;
    client.m_connection.operationSettings = std::move(settings);
    return client;
}

// Each operation hands a copy of the connection to a coroutine of its own, so no call reads
// this object after its first wait.

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadMagnet(QString magnetLink)
{
    return DebridHttp::withKey(keySource, m_connection, failure(DebridHttp::noKeyText(), DebridFailure::missingKey),
        &uploadFormWith, std::move(magnetLink));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrent(QString address)
{
    return DebridHttp::withKey(keySource, m_connection, failure(DebridHttp::noKeyText(), DebridFailure::missingKey),
        &uploadFormWith, std::move(address));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrentFile(PickedFile file)
{
    return DebridHttp::withKey(keySource, m_connection, failure(DebridHttp::noKeyText(), DebridFailure::missingKey),
        &uploadTorrentFileWith, std::move(file));
}

QCoro::Task<std::optional<OffcloudStatusResult>> OffcloudService::checkMagnetStatus(
    QString requestId, std::optional<EpisodeCode> episode)
{
    return checkNamedJob(m_connection, std::move(requestId), std::move(episode));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> OffcloudService::getTorrentInfo(QString requestId)
{
    return DebridHttp::withKey(
        keySource, m_connection, std::optional<UnifiedTorrentInfo>(), &getTorrentInfoWith, std::move(requestId));
}

QCoro::Task<std::optional<QString>> OffcloudService::unlockStreamingUrl(QString link)
{
    return unlockStreamingUrlWith(std::move(link));
}
