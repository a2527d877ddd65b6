#include "pocketbase_service.h"

#include "app/app_config.h"

PocketBaseService &PocketBaseService::instance()
{
    // Never destroyed: it lives as long as the process, past the application object.
    static auto *service = new PocketBaseService;
    return *service;
}

PocketBaseService::PocketBaseService()
    : m_pb(std::make_unique<PocketBaseClient>(AppConfig::current().backendUrl, QStringLiteral("en-US")))
{
}

QUrl PocketBaseService::mediaFileUrl(const QString &recordId, const QString &fileName) const
{
    return m_pb->fileUrl(QStringLiteral("media"), recordId, fileName);
}
