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

// Applies a getter's rule to the record's fields; a faulty record gives none.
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

QCoro::Task<std::optional<QString>> SettingsService::getAllDebridApiKey()
{
    const std::optional<QJsonObject> record = co_await readRecord();
    co_return applyRule(
        record, "AllDebrid key", [](const QJsonObject &fields) { return nonEmptyText(fields, debridApiKeyKey); });
}

QCoro::Task<std::optional<QString>> SettingsService::getOffcloudApiKey()
{
    const std::optional<QJsonObject> record = co_await readRecord();
    co_return applyRule(record, "Offcloud key", [](const QJsonObject &fields) -> std::optional<QString> {
        if (nonEmptyText(fields, debridServiceKey) != QStringLiteral("offcloud"))
            return std::nullopt;
        return nonEmptyText(fields, debridApiKeyKey);
    });
}

QCoro::Task<std::optional<QString>> SettingsService::getPreferredDebridService()
{
    const std::optional<QJsonObject> record = co_await readRecord();
    co_return applyRule(
        record, "debrid service", [](const QJsonObject &fields) { return nonEmptyText(fields, debridServiceKey); });
}
