#include "alldebrid_service.h"

#include "services/alldebrid_answers.h"

#include "app/app_config.h"
#include "services/http/torrent_part.h"
#include "services/settings_service.h"
#include "services/torrent_files.h"
#include "utils/json_value.h"
#include "utils/logging.h"

#include <QHttpMultiPart>
#include <QJsonArray>

ZERLITH_LOGGER(lcAllDebrid, "alldebrid")

using AllDebridAnswers::createdJob;
using AllDebridAnswers::jobEntry;
using AllDebridAnswers::readyCode;
using AllDebridAnswers::successData;
using DebridHttp::Connection;
using Http::Answer;

namespace {

const QString uploadPath = QStringLiteral("/v4/magnet/upload");
const QString uploadFilePath = QStringLiteral("/v4/magnet/upload/file");
const QString statusPath = QStringLiteral("/v4.1/magnet/status");
const QString filesPath = QStringLiteral("/v4/magnet/files");
const QString unlockPath = QStringLiteral("/v4/link/unlock");

AllDebridUploadResult failure(const QString &text, DebridFailure why = DebridFailure::other)
{
    return AllDebridUploadResult{std::nullopt, false, text, false, why};
}

// The service's refusal, with its code kept. Its words are the server's: they pass through
// bodyText(), which drops the key and any address they might echo.
AllDebridUploadResult refusal(const AllDebridAnswers::ServiceError &error, const QString &key)
{
    const QString code = Http::bodyText(error.code.toUtf8(), key, 100);
    const QString message = Http::bodyText(error.message.toUtf8(), key, 300);
    qCWarning(lcAllDebrid).noquote() << "upload refused:" << code << "-" << message;
    return AllDebridUploadResult{std::nullopt, false, code + QStringLiteral(": ") + message, false,
        AllDebridAnswers::failureOf(error.code), code};
}

QNetworkRequest request(const QString &path, const QString &key)
{
    QNetworkRequest request(Http::join(AppConfig::current().allDebridApiBase, path));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    return request;
}

QCoro::Task<AllDebridUploadResult> upload(
    Connection connection, QString path, QByteArray form, QHttpMultiPart *multiPart, QString listName, QString key)
{
    QNetworkRequest post = request(path, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    qCDebug(lcAllDebrid).noquote() << "POST" << path;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form, multiPart);
    Http::logAnswer(lcAllDebrid(), path, answer, key);
    if (answer.failure) {
        qCWarning(lcAllDebrid).noquote() << "upload got no answer:" << DebridHttp::failureText(answer);
        co_return failure(DebridHttp::failureText(answer), DebridFailure::serviceDown);
    }
    if (const auto refused = AllDebridAnswers::answerError(answer))
        co_return refusal(*refused, key);
    if (answer.status >= 500)
        co_return failure(QStringLiteral("HTTP %1").arg(answer.status), DebridFailure::serviceDown);
    if (answer.status != 200)
        co_return failure(QStringLiteral("HTTP %1: %2").arg(answer.status).arg(Http::bodyText(answer.body, key, 2000)));
    QString error;
    if (!Http::jsonObject(answer.body, &error)) {
        qCWarning(lcAllDebrid).noquote() << "upload answer unreadable:" << error;
        co_return failure(error);
    }
    if (const auto refused = AllDebridAnswers::jobError(answer, listName))
        co_return refusal(*refused, key);
    const auto job = createdJob(answer, listName);
    if (!job) {
        qCWarning(lcAllDebrid) << "upload answer without a job id";
        co_return failure(QStringLiteral("Invalid response format"));
    }
    if (job->ready)
        qCDebug(lcAllDebrid).noquote() << "job" << job->id << "created, finished already";
    else
        qCDebug(lcAllDebrid).noquote() << "job" << job->id << "created";
    co_return AllDebridUploadResult{job->id, true, std::nullopt, job->ready};
}

QCoro::Task<Answer> postForm(Connection connection, QString path, Http::Fields fields, QString key)
{
    QNetworkRequest post = request(path, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = Http::formBody(fields);
    qCDebug(lcAllDebrid).noquote() << "POST" << path << "for job" << fields.value(0).second;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form);
    Http::logAnswer(lcAllDebrid(), path, answer, key);
    co_return answer;
}

QCoro::Task<Answer> status(Connection connection, QString id, QString key)
{
    Http::Fields fields{{QStringLiteral("id"), id}};
    co_return co_await postForm(connection, statusPath, fields, key);
}

// What the files call says of a finished job.
QCoro::Task<DebridHttp::JobFiles> files(Connection connection, QString id, QString key)
{
    Http::Fields fields{{QStringLiteral("id[]"), id}};
    const Answer answer = co_await postForm(connection, filesPath, fields, key);
    if (DebridHttp::isPassingFailure(answer))
        co_return DebridHttp::JobFiles{true, std::nullopt};
    const auto data = successData(answer);
    if (!data)
        co_return DebridHttp::JobFiles{};
    QString error;
    auto found = AllDebridAnswers::jobFiles(*data, id, &error);
    if (!found)
        qCDebug(lcAllDebrid).noquote() << "no files for job" << id << "-" << error;
    co_return DebridHttp::JobFiles{false, std::move(found)};
}

QCoro::Task<AllDebridUploadResult> uploadMagnetWith(Connection connection, QString key, QString magnetLink)
{
    const Http::Fields fields{{QStringLiteral("magnets[]"), magnetLink}};
    const QByteArray form = Http::formBody(fields);
    const QString listName = QStringLiteral("magnets");
    co_return co_await upload(connection, uploadPath, form, nullptr, listName, key);
}

QCoro::Task<std::optional<AllDebridUploadResult>> uploadTorrentWith(Connection connection, QString key, QString address)
{
    const QUrl url(address);
    qCDebug(lcAllDebrid).noquote() << "GET" << url.path();
    const QNetworkRequest get = Http::publicRequest(url);
    const Answer torrent = co_await Http::send(connection.network.get(), get, "GET");
    if (torrent.failure) {
        qCDebug(lcAllDebrid).noquote() << "fetching the torrent failed:" << DebridHttp::failureText(torrent);
        co_return failure(DebridHttp::failureText(torrent));
    }
    if (torrent.status != 200) {
        qCDebug(lcAllDebrid) << "fetching the torrent answered" << torrent.status;
        co_return failure(QStringLiteral("Failed to download torrent file"));
    }
    const QString fileName = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    const QString partName = QStringLiteral("files[]");
    QHttpMultiPart *multiPart = Http::multipart({Http::torrentPart(partName, fileName, torrent.body)});
    const QString listName = QStringLiteral("files");
    co_return co_await upload(connection, uploadFilePath, {}, multiPart, listName, key);
}

QCoro::Task<AllDebridUploadResult> uploadTorrentFileWith(Connection connection, QString key, PickedFile file)
{
    auto read = Http::torrentFilePart(QStringLiteral("files[]"), file.path, file.name);
    if (!read.part) {
        qCDebug(lcAllDebrid).noquote() << "cannot read" << file.name << "-" << read.problem;
        co_return failure(read.problem);
    }
    QHttpMultiPart *multiPart = Http::multipart({*read.part});
    const QString listName = QStringLiteral("files");
    co_return co_await upload(connection, uploadFilePath, {}, multiPart, listName, key);
}

QCoro::Task<std::optional<AllDebridStatusResult>> checkMagnetStatusWith(
    Connection connection, QString key, QString id, std::optional<EpisodeCode> episode)
{
    const Answer answer = co_await status(connection, id, key);
    if (DebridHttp::isPassingFailure(answer)) {
        qCDebug(lcAllDebrid).noquote() << "the status of job" << id << "is not known now";
        co_return std::nullopt;
    }
    const auto data = successData(answer);
    if (!data) {
        const auto refused = AllDebridAnswers::answerError(answer);
        // The service's words are kept and logged, with the key blotted out should they echo it.
        const QString code = refused ? Http::bodyText(refused->code.toUtf8(), key, 100)
                                     : QStringLiteral("HTTP %1").arg(answer.status);
        qCWarning(lcAllDebrid).noquote() << "the status of job" << id << "was refused:" << code;
        // A refused key says nothing of the job; any other refusal is the job's failure.
        const bool badKey = refused && AllDebridAnswers::failureOf(refused->code) == DebridFailure::badKey;
        co_return AllDebridStatusResult{AllDebridMagnetStatus::error, std::nullopt, id, std::nullopt,
            badKey ? DebridFailure::badKey : DebridFailure::jobFailed, code};
    }
    const auto entry = jobEntry(*data);
    if (!entry) {
        qCDebug(lcAllDebrid).noquote() << "no entry for job" << id;
        co_return std::nullopt;
    }
    const auto code = AllDebridAnswers::statusCode(*entry);
    if (!code || *code > readyCode) {
        const QString state = Http::bodyText(entry->value(QLatin1String("status")).toString().toUtf8(), key, 100);
        qCWarning(lcAllDebrid).noquote() << "job" << id << "failed:" << code.value_or(-1) << state;
        co_return AllDebridStatusResult{
            AllDebridMagnetStatus::error, std::nullopt, id, std::nullopt, DebridFailure::jobFailed, state};
    }
    if (*code < readyCode)
        co_return AllDebridStatusResult{AllDebridMagnetStatus::processing, std::nullopt, id, std::nullopt};

    const DebridHttp::JobFiles found = co_await files(connection, id, key);
    if (found.passing)
        co_return std::nullopt;
    const auto chosen = found.files ? TorrentFiles::chooseFile(*found.files, episode) : std::nullopt;
    if (!chosen) {
        qCWarning(lcAllDebrid).noquote() << "job" << id << "is ready without a file for the record";
        co_return AllDebridStatusResult{
            AllDebridMagnetStatus::error, std::nullopt, id, std::nullopt, DebridFailure::jobFailed};
    }
    co_return AllDebridStatusResult{AllDebridMagnetStatus::ready, chosen->link, id, chosen->filename};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfoWith(Connection connection, QString key, QString id)
{
    const auto data = successData(co_await status(connection, id, key));
    std::optional<QJsonObject> entry;
    if (data)
        entry = jobEntry(*data);
    if (!entry)
        co_return std::nullopt;

    UnifiedTorrentInfo info;
    info.name = entry->value(QLatin1String("filename")).toString(QStringLiteral("Unknown"));
    info.links = QList<UnifiedFile>();
    // Only a finished job has files to list.
    if (AllDebridAnswers::statusCode(*entry) == readyCode) {
        const DebridHttp::JobFiles found = co_await files(connection, id, key);
        if (!found.files)
            co_return std::nullopt;
        info.links = *found.files;
    }
    qCDebug(lcAllDebrid).noquote() << "job" << id << "lists" << info.links->size() << "files";
    co_return info;
}

QCoro::Task<Answer> unlock(Connection connection, QString key, QString link)
{
    // The key goes in the header, as on every other call, and nowhere else.
    QNetworkRequest post = request(unlockPath, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const Http::Fields fields{
        {QStringLiteral("agent"), AppConfig::current().debridAgent}, {QStringLiteral("link"), link}};
    const QByteArray form = Http::formBody(fields);
    qCDebug(lcAllDebrid).noquote() << "POST" << unlockPath;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form);
    // The answer holds the direct link, which carries a token of its own: the log drops it.
    Http::logAnswer(lcAllDebrid(), unlockPath, answer, key);
    co_return answer;
}

QCoro::Task<std::optional<QString>> unlockStreamingUrlWith(Connection connection, QString key, QString link)
{
    // A delayed link comes with an empty "link": there is nothing to play yet.
    auto direct = AllDebridAnswers::directLink(co_await unlock(connection, key, link));
    if (!direct) {
        qCDebug(lcAllDebrid) << "no direct link";
        co_return std::nullopt;
    }
    qCDebug(lcAllDebrid) << "link unlocked";
    co_return direct;
}

QCoro::Task<std::optional<UnifiedFile>> unlockFileWith(Connection connection, QString key, QString link)
{
    auto file = AllDebridAnswers::unlockedFile(co_await unlock(connection, key, link));
    if (!file) {
        qCDebug(lcAllDebrid) << "no file unlocked";
        co_return std::nullopt;
    }
    qCDebug(lcAllDebrid) << "link unlocked";
    co_return file;
}

const DebridHttp::KeySource keySource{"AllDebrid", &lcAllDebrid, &AllDebridService::apiKeyIn};

} // namespace

AllDebridService::AllDebridService(SettingsService &settings)
    : m_connection(DebridHttp::connection(settings))
{
}

// Each operation hands a copy of the connection to a coroutine of its own, so no call reads
// this object after its first wait.

AllDebridService AllDebridService::forOperation(DebridSettings settings) const
{
    AllDebridService client = *this;
    client.m_connection.operationSettings = std::move(settings);
    return client;
}

std::optional<QString> AllDebridService::apiKeyIn(const DebridSettings &settings)
{
    const auto service = settings.preferredDebridService();
    if (service && service->trimmed().compare(QLatin1String("offcloud"), Qt::CaseInsensitive) == 0) {
        qCDebug(lcAllDebrid) << "the settings name Offcloud: no AllDebrid key";
        return std::nullopt;
    }
    return settings.allDebridApiKey();
}

QCoro::Task<AllDebridUploadResult> AllDebridService::uploadMagnet(QString magnetLink)
{
    return DebridHttp::withKey(keySource, m_connection, failure(DebridHttp::noKeyText(), DebridFailure::missingKey),
        &uploadMagnetWith, std::move(magnetLink));
}

QCoro::Task<std::optional<AllDebridUploadResult>> AllDebridService::uploadTorrent(QString address)
{
    return DebridHttp::withKey(
        keySource, m_connection, std::optional<AllDebridUploadResult>(), &uploadTorrentWith, std::move(address));
}

QCoro::Task<AllDebridUploadResult> AllDebridService::uploadTorrentFile(PickedFile file)
{
    return DebridHttp::withKey(keySource, m_connection, failure(DebridHttp::noKeyText(), DebridFailure::missingKey),
        &uploadTorrentFileWith, std::move(file));
}

QCoro::Task<std::optional<AllDebridStatusResult>> AllDebridService::checkMagnetStatus(
    QString id, std::optional<EpisodeCode> episode)
{
    return DebridHttp::withKey(keySource, m_connection, std::optional<AllDebridStatusResult>(), &checkMagnetStatusWith,
        std::move(id), std::move(episode));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> AllDebridService::getTorrentInfo(QString id)
{
    return DebridHttp::withKey(
        keySource, m_connection, std::optional<UnifiedTorrentInfo>(), &getTorrentInfoWith, std::move(id));
}

QCoro::Task<std::optional<QString>> AllDebridService::unlockStreamingUrl(QString link)
{
    return DebridHttp::withKey(
        keySource, m_connection, std::optional<QString>(), &unlockStreamingUrlWith, std::move(link));
}

QCoro::Task<std::optional<UnifiedFile>> AllDebridService::unlockFile(QString link)
{
    return DebridHttp::withKey(keySource, m_connection, std::optional<UnifiedFile>(), &unlockFileWith, std::move(link));
}
