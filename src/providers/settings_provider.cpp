#include "settings_provider.h"

#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcSettings, "settings")

const Provider<SettingsNotifier> settingsProvider(
    QStringLiteral("settingsProvider"), [](ProviderRef) { return new SettingsNotifier(); },
    ProviderOptions{false, true});

namespace {

const QString settingsCollection = QStringLiteral("settings");

QString signedInUserId()
{
    return PocketBaseService::instance().pb().authStore().model().id();
}

} // namespace

SettingsNotifier::SettingsNotifier()
    : StateNotifier(SettingsState::loading())
{
    loadSettings();
}

QCoro::Task<void> SettingsNotifier::loadSettings()
{
    QPointer<SettingsNotifier> self(this);
    const QString userId = signedInUserId();
    if (userId.isEmpty()) {
        setState(SettingsState::data(std::nullopt));
        co_return;
    }
    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), userId}});
        const ResultList found
            = co_await PocketBaseService::instance().pb().collection(settingsCollection).getList(1, 1, options);
        if (!stillActive(self))
            co_return;
        std::optional<Settings> settings;
        if (!found.items.isEmpty())
            settings = Settings::fromJson(found.items.first().data());
        qCDebug(lcSettings).noquote() << (settings ? "settings read" : "no settings record yet");
        self->setState(SettingsState::data(std::move(settings)));
    } catch (...) {
        qCWarning(lcSettings).noquote() << "reading the settings failed:"
                                        << SettingsState::textOf(std::current_exception());
        if (stillActive(self))
            self->setState(SettingsState::error(std::current_exception()));
    }
}

QCoro::Task<void> SettingsNotifier::updateSettings(Settings settings)
{
    const bool haveRecord = !(state().hasValue() && !state().value()) && !settings.id.isEmpty();
    if (!haveRecord) {
        co_await createSettings(std::move(settings));
        co_return;
    }

    QPointer<SettingsNotifier> self(this);
    try {
        const QJsonObject body = settings.toJson();
        co_await PocketBaseService::instance().pb().collection(settingsCollection).update(settings.id, body);
        if (!stillActive(self))
            co_return;
        qCDebug(lcSettings) << "settings saved";
        self->setState(SettingsState::data(std::move(settings)));
    } catch (...) {
        qCWarning(lcSettings).noquote() << "saving the settings failed:"
                                        << SettingsState::textOf(std::current_exception());
        if (stillActive(self))
            self->setState(SettingsState::error(std::current_exception()));
    }
}

QCoro::Task<void> SettingsNotifier::createSettings(Settings settings)
{
    QPointer<SettingsNotifier> self(this);
    try {
        const QString userId = signedInUserId();
        if (userId.isEmpty())
            throw std::runtime_error("no signed-in user to save the settings for");
        QJsonObject body = settings.toJson();
        const char *assignedByTheBackend[] = {"id", "created", "updated"};
        for (const char *key : assignedByTheBackend)
            body.remove(QLatin1String(key));
        body.insert(QStringLiteral("owner"), userId);
        body.insert(QStringLiteral("maintenance_mode"), false);
        const RecordModel created
            = co_await PocketBaseService::instance().pb().collection(settingsCollection).create(body);
        if (!stillActive(self))
            co_return;
        Settings stored = Settings::fromJson(created.data());
        qCDebug(lcSettings) << "settings record created";
        self->setState(SettingsState::data(std::move(stored)));
    } catch (...) {
        qCWarning(lcSettings).noquote() << "creating the settings failed:"
                                        << SettingsState::textOf(std::current_exception());
        if (stillActive(self))
            self->setState(SettingsState::error(std::current_exception()));
    }
}
