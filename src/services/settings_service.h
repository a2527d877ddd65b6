#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class PocketBaseClient;

// What the debrid clients ask before each request: the signed-in user's service and key, read
// afresh from the backend for every operation, so a change saved in between is seen by the next
// one. Nothing is raised: no user, no record, a failed request or a field of the wrong type give
// none.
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

    // One debrid operation: while one lives, the getters share the first reading of the record
    // (of the same user) instead of reading it again.
    class Operation
    {
    public:
        explicit Operation(SettingsService &service);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        SettingsService *m_service;
    };

private:
    explicit SettingsService(PocketBaseClient &pb);

    // The fields of the signed-in user's record; none (logged) when there is none to read.
    QCoro::Task<std::optional<QJsonObject>> readRecord();

    PocketBaseClient *m_pb;
    int m_operations = 0;
    struct Reading {
        QString userId;
        std::optional<QJsonObject> record;
    };
    std::optional<Reading> m_shared;
};
