#include "settings_service.h"

#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

#include <stdexcept>

ZERLITH_LOGGER(lcSettingsService, "settings_service")

namespace {

const QString debridServiceKey = QStringLiteral("debrid_service");
const QString debridApiKeyKey = QStringLiteral("debrid_api_key");

// A text field's value, nothing when it is absent, null or empty. Any other type is a fault of
// the record.
std::optional<QString> nonEmptyText(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::invalid_argument("the settings field " + key.toStdString() + " is not a text");
    if (value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// Applies a rule to the record's fields; a faulty record gives none.
template<typename Rule>
std::optional<QString> applyRule(const std::optional<QJsonObject> &record, const char *what, Rule rule)
{
    if (!record)
        return std::nullopt;
    try {
        return rule(*record);
    } catch (const std::exception &e) {
        qCDebug(lcSettingsService).noquote() << "the settings record has no readable" << what << "-" << e.what();
        return std::nullopt;
    }
}

} // namespace

SettingsService &SettingsService::instance()
{
    // Never destroyed: it lives as long as the process, like the backend client it reads through.
    static auto *service = new SettingsService(PocketBaseService::instance().pb());
    return *service;
}

SettingsService::SettingsService(PocketBaseClient &pb)
    : m_pb(&pb)
{
}

QCoro::Task<std::optional<QJsonObject>> SettingsService::readRecord()
{
    PocketBaseClient *pb = m_pb;
    const QString userId = pb->authStore().model().id();
    if (userId.isEmpty()) {
        qCDebug(lcSettingsService) << "no signed-in user, no settings";
        co_return std::nullopt;
    }
    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), userId}});
        const QString collection = QStringLiteral("settings");
        const ResultList found = co_await pb->collection(collection).getList(1, 1, options);
        if (found.items.isEmpty()) {
            qCDebug(lcSettingsService).noquote() << "no settings record for user" << userId;
            co_return std::nullopt;
        }
        co_return found.items.first().data();
    } catch (const std::exception &e) {
        qCDebug(lcSettingsService).noquote() << "reading the settings failed:" << e.what();
        co_return std::nullopt;
    } catch (...) {
        qCDebug(lcSettingsService) << "reading the settings failed";
        co_return std::nullopt;
    }
}

QCoro::Task<DebridSettings> SettingsService::read()
{
    auto record = co_await readRecord();
    co_return record ? DebridSettings(*std::move(record)) : DebridSettings();
}

QCoro::Task<std::optional<QString>> SettingsService::getAllDebridApiKey()
{
    co_return (co_await read()).allDebridApiKey();
}

QCoro::Task<std::optional<QString>> SettingsService::getOffcloudApiKey()
{
    co_return (co_await read()).offcloudApiKey();
}

QCoro::Task<std::optional<QString>> SettingsService::getPreferredDebridService()
{
    co_return (co_await read()).preferredDebridService();
}

QCoro::Task<DebridSettings> settingsForCall(SettingsService *settings, std::optional<DebridSettings> operationSettings)
{
    if (operationSettings)
        co_return *std::move(operationSettings);
    co_return co_await settings->read();
}

DebridSettings::DebridSettings(QJsonObject record)
    : m_record(std::move(record))
{
}

std::optional<QString> DebridSettings::allDebridApiKey() const
{
    return applyRule(
        m_record, "AllDebrid key", [](const QJsonObject &fields) { return nonEmptyText(fields, debridApiKeyKey); });
}

std::optional<QString> DebridSettings::offcloudApiKey() const
{
    return applyRule(m_record, "Offcloud key", [](const QJsonObject &fields) -> std::optional<QString> {
        if (nonEmptyText(fields, debridServiceKey) != QStringLiteral("offcloud"))
            return std::nullopt;
        return nonEmptyText(fields, debridApiKeyKey);
    });
}

std::optional<QString> DebridSettings::preferredDebridService() const
{
    return applyRule(
        m_record, "debrid service", [](const QJsonObject &fields) { return nonEmptyText(fields, debridServiceKey); });
}
