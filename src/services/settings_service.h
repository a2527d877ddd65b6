#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class PocketBaseClient;

// One reading of the signed-in user's settings record, and what the debrid clients take from it.
// A field of the wrong type gives none. A debrid operation (an upload, a processing run, a
// playback preparation, one check of a job) takes one reading at its start and hands it to each
// of its calls; it is never kept for another operation, so a change saved in between is seen by
// the next operation that starts.
class DebridSettings
{
public:
    DebridSettings() = default; // no record
    explicit DebridSettings(QJsonObject record);

    // `debrid_api_key` when it is a non-empty text, whichever service is chosen.
    std::optional<QString> allDebridApiKey() const;
    // `debrid_api_key` when it is a non-empty text and `debrid_service` is "offcloud".
    std::optional<QString> offcloudApiKey() const;
    // `debrid_service` when it is a non-empty text.
    std::optional<QString> preferredDebridService() const;

private:
    std::optional<QJsonObject> m_record;
};

// Reads the signed-in user's settings record for the debrid clients, afresh every time.
// Nothing is raised: no user, no record or a failed request give a reading without a record.
class SettingsService
{
public:
    static SettingsService &instance();

    // One request for the record.
    QCoro::Task<DebridSettings> read();

    // Each reads the record afresh for its one answer (see DebridSettings).
    QCoro::Task<std::optional<QString>> getAllDebridApiKey();
    QCoro::Task<std::optional<QString>> getOffcloudApiKey();
    QCoro::Task<std::optional<QString>> getPreferredDebridService();

    SettingsService(const SettingsService &) = delete;
    SettingsService &operator=(const SettingsService &) = delete;

private:
    explicit SettingsService(PocketBaseClient &pb);

    // The fields of the signed-in user's record; none (logged) when there is none to read.
    QCoro::Task<std::optional<QJsonObject>> readRecord();

    PocketBaseClient *m_pb;
};

// The settings a debrid call works with: those of its operation when it has them, else a reading
// of its own.
QCoro::Task<DebridSettings> settingsForCall(SettingsService *settings, std::optional<DebridSettings> operationSettings);
