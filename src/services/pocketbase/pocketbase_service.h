#pragma once

#include "pocketbase_client.h"

// The one backend client of the process. It is built on first use with the configured backend
// address; its sign-in lives in memory only, so every start begins signed out.
class PocketBaseService
{
public:
    static PocketBaseService &instance();

    PocketBaseClient &pb() { return *m_pb; }

    // The address of a file stored on a `media` record.
    QUrl mediaFileUrl(const QString &recordId, const QString &fileName) const;

    PocketBaseService(const PocketBaseService &) = delete;
    PocketBaseService &operator=(const PocketBaseService &) = delete;

private:
    PocketBaseService();

    std::unique_ptr<PocketBaseClient> m_pb;
};
