#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class PocketBaseClient;

// What the debrid clients ask before each request: the signed-in user's service and key, read
// afresh from the backend every time, so a change saved in between is seen by the next call.
// Nothing is raised: no user, no record, a failed request or a field of the wrong type give none.
class SettingsService
{
public:
    static SettingsService &instance();

    // `debrid_api_key` when it is a non-empty text, whichever service is chosen.
    QCoro::Task<std::optional<QString>> getAllDebridApiKey();
    // `debrid_api_key` when it is a non-empty text and `debrid_service` is "offcloud".
    QCoro::Task<std::optional<QString>> getOffcloudApiKey();
    // `debrid_service` when it is a non-empty text.
    QCoro::Task<std::optional<QString>> getPreferredDebridService();

    SettingsService(const SettingsService &) = delete;
    SettingsService &operator=(const SettingsService &) = delete;

private:
    explicit SettingsService(PocketBaseClient &pb);

    // The fields of the signed-in user's record; none (logged) when there is none to read.
    QCoro::Task<std::optional<QJsonObject>> readRecord();

    PocketBaseClient *m_pb;
};
