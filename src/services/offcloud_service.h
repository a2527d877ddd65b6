#pragma once

#include "services/debrid_service.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

#include <optional>

class SettingsService;
class QHttpMultiPart;

enum class OffcloudMagnetStatus { processing, ready, error };

struct OffcloudUploadResult {
    std::optional<QString> requestId; // Offcloud's id of the created job
    bool success = false;
    std::optional<QString> error;

    bool operator==(const OffcloudUploadResult &) const = default;
};

struct OffcloudStatusResult {
    OffcloudMagnetStatus status = OffcloudMagnetStatus::error;
    std::optional<QString> url; // the download link once ready
    QString requestId; // the job that was asked about

    bool operator==(const OffcloudStatusResult &) const = default;
};

// The client of Offcloud's cloud downloads. Each operation reads the user's key afresh, never
// throws, and reports a failure through its result. The key travels in the query string, so only
// paths are ever logged.
class OffcloudService
{
public:
    explicit OffcloudService(SettingsService &settings);

    QCoro::Task<OffcloudUploadResult> uploadMagnet(QString magnetLink);
    // Offcloud fetches the .torrent at `address` itself.
    QCoro::Task<OffcloudUploadResult> uploadTorrent(QString address);
    QCoro::Task<OffcloudUploadResult> uploadTorrentFile(PickedFile file);
    QCoro::Task<std::optional<OffcloudStatusResult>> checkMagnetStatus(QString requestId);
    // The job's name only: Offcloud gives no file list.
    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString requestId);
    // Offcloud links are direct already.
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link);

private:
    QNetworkRequest request(const QString &path, const QString &key) const;
    QCoro::Task<OffcloudUploadResult> upload(QByteArray form, QHttpMultiPart *multiPart, QString key);
    // The status answer; none (logged) when it is not a 200 with a JSON object.
    QCoro::Task<std::optional<QJsonObject>> status(QString requestId, QString key);

    SettingsService *m_settings;
    QNetworkAccessManager m_network;
};
