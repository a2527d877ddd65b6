#include "settings_screen_state.h"

#include "app/app_config.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "providers/locale_provider.h"
#include "services/user_preferences_service.h"
#include "utils/link_opener.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcSettingsScreen, "settings_screen")

namespace {

const QString allDebrid = QStringLiteral("alldebrid");
const QString offcloud = QStringLiteral("offcloud");

const AppLocalizations &texts()
{
    return Texts::instance()->texts();
}

// None when the field holds no character at all; blanks are a value.
std::optional<QString> keyOf(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent)
    : ScreenState(parent)
{
    m_selectedAudioLanguage = UserPreferencesService::instance().getPreferredAudioLanguage();
    // The box shows the language in force, whatever a record (perhaps saved elsewhere) says.
    m_selectedLanguage = Texts::instance()->languageCode();
    connect(Texts::instance(), &Texts::languageChanged, this, [this] {
        Q_EMIT textsChanged();
        Q_EMIT updateChanged();
    });
}

void SettingsScreenState::attach()
{
    m_settings = container()->watch(settingsProvider);
    connect(m_settings.watch(), &ProviderWatch::changed, this, &SettingsScreenState::followSettings);
    m_updateCheck = container()->watch(updateCheckProvider);
    connect(m_updateCheck.watch(), &ProviderWatch::changed, this, &SettingsScreenState::updateChanged);
    // A holder made before this visit may hold a record changed since: the form waits for a
    // fresh read.
    if (!m_settings->state().isLoading())
        readAfresh();
    followSettings();
    Q_EMIT updateChanged();
}

QCoro::Task<void> SettingsScreenState::readAfresh()
{
    QPointer<SettingsScreenState> self(this);
    QPointer<SettingsNotifier> holder = m_settings.get();
    m_readingAfresh = true;
    co_await holder->loadSettings();
    if (!self)
        co_return;
    self->m_readingAfresh = false;
    self->followSettings();
}

void SettingsScreenState::followSettings()
{
    if (!m_settings)
        return;
    const SettingsState &state = m_settings->state();
    if (m_readingAfresh) {
        m_body = Body::Loading;
        Q_EMIT bodyChanged();
        return;
    }
    if (!m_formTaken && state.hasValue())
        takeIntoForm(state.value());
    // The body follows the holder as this state has seen it, so the content never shows before
    // the form is filled.
    m_body = state.hasError() ? Body::Error : state.hasValue() ? Body::Content : Body::Loading;
    Q_EMIT bodyChanged();
}

void SettingsScreenState::takeIntoForm(const std::optional<Settings> &settings)
{
    m_formTaken = true;
    // A user without a record saves from a fresh one, which the save creates.
    m_baseline = settings.value_or(Settings{});
    if (settings) {
        m_debridApiKey = settings->debridApiKey.value_or(QString());
        m_omdbApiKey = settings->omdbApiKey.value_or(QString());
        m_selectedDebridService = settings->debridService;
    }
    Q_EMIT formChanged();
}

QString SettingsScreenState::errorText() const
{
    return m_settings ? m_settings->state().errorText() : QString();
}

QVariantList SettingsScreenState::languageOptions()
{
    return {QVariantMap{{QStringLiteral("code"), QStringLiteral("fr")}, {QStringLiteral("flag"), QStringLiteral("🇫🇷")},
                {QStringLiteral("name"), QStringLiteral("Français")}},
        QVariantMap{{QStringLiteral("code"), QStringLiteral("en")}, {QStringLiteral("flag"), QStringLiteral("🇺🇸")},
            {QStringLiteral("name"), QStringLiteral("English")}}};
}

namespace {

int indexOfCode(const QVariantList &options, const QString &code)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).toMap().value(QStringLiteral("code")).toString() == code)
            return i;
    }
    return -1;
}

} // namespace

int SettingsScreenState::selectedLanguageIndex() const
{
    return m_selectedLanguage ? indexOfCode(languageOptions(), *m_selectedLanguage) : -1;
}

int SettingsScreenState::selectedAudioLanguageIndex() const
{
    return indexOfCode(audioLanguages(), m_selectedAudioLanguage);
}

void SettingsScreenState::chooseLanguage(const QString &code)
{
    if (code != QStringLiteral("fr") && code != QStringLiteral("en"))
        return;
    m_selectedLanguage = code;
    Q_EMIT formChanged();
}

void SettingsScreenState::chooseDebridService(const QString &service)
{
    if (service != allDebrid || m_selectedDebridService == service)
        return;
    m_selectedDebridService = service;
    Q_EMIT formChanged();
}

void SettingsScreenState::setDebridApiKey(const QString &text)
{
    if (text == m_debridApiKey)
        return;
    m_debridApiKey = text;
    Q_EMIT formChanged();
}

void SettingsScreenState::setOmdbApiKey(const QString &text)
{
    if (text == m_omdbApiKey)
        return;
    m_omdbApiKey = text;
    Q_EMIT formChanged();
}

QString SettingsScreenState::keyFieldTitle() const
{
    return m_selectedDebridService == allDebrid ? QStringLiteral("Clé API AllDebrid")
                                                : QStringLiteral("Clé API OffCloud");
}

QString SettingsScreenState::keyFieldHint() const
{
    return m_selectedDebridService == allDebrid ? QStringLiteral("Votre clé API AllDebrid")
                                                : QStringLiteral("Votre clé API OffCloud");
}

QString SettingsScreenState::keyHostLine() const
{
    const AppConfig &config = AppConfig::current();
    const QUrl web = m_selectedDebridService == allDebrid ? config.allDebridWebBase : config.offcloudWebBase;
    return QStringLiteral("Obtenez votre clé sur ") + web.host();
}

QUrl SettingsScreenState::keyPageUrl() const
{
    const AppConfig &config = AppConfig::current();
    if (m_selectedDebridService == allDebrid) {
        QUrl page = config.allDebridWebBase;
        page.setPath(QStringLiteral("/apikeys/"));
        return page;
    }
    return QUrl(config.offcloudWebBase.toString(QUrl::StripTrailingSlash) + QStringLiteral("/#/apikey"));
}

void SettingsScreenState::openKeyPage()
{
    LinkOpener::openIfPossible(keyPageUrl());
}

QVariantList SettingsScreenState::audioLanguages()
{
    QVariantList list;
    for (const auto &[code, name] : UserPreferencesService::getSupportedLanguages())
        list.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), name}});
    return list;
}

void SettingsScreenState::chooseAudioLanguage(const QString &code)
{
    if (code == m_selectedAudioLanguage)
        return;
    m_selectedAudioLanguage = code;
    Q_EMIT audioLanguageChanged();
    storeAudioLanguage(code);
}

QCoro::Task<void> SettingsScreenState::storeAudioLanguage(QString code)
{
    QPointer<SettingsScreenState> self(this);
    const bool stored = co_await UserPreferencesService::instance().setPreferredAudioLanguage(code);
    if (!self || !stored)
        co_return;
    QString name = code;
    for (const auto &[known, nativeName] : UserPreferencesService::getSupportedLanguages()) {
        if (known == code)
            name = nativeName;
    }
    Q_EMIT self->snackBar(texts().audioLanguageChanged(name), QColor(QStringLiteral("#8E24AA")), 4000);
}

QString SettingsScreenState::versionText() const
{
    const AppConfig &config = AppConfig::current();
    if (config.appVersion.isEmpty())
        return texts().loading();
    return config.appVersion + QStringLiteral(" (") + QString::number(config.buildNumber) + QLatin1Char(')');
}

std::optional<UpdateInfo> SettingsScreenState::offeredUpdate() const
{
    if (!m_updateCheck || !m_updateCheck->state().hasValue() || !m_updateCheck->state().value().hasUpdate())
        return std::nullopt;
    return m_updateCheck->state().value();
}

SettingsScreenState::UpdateRow SettingsScreenState::updateRow() const
{
    if (!m_updateCheck || m_updateCheck->state().isLoading())
        return UpdateRow::Checking;
    if (m_updateCheck->state().hasError())
        return UpdateRow::Failed;
    const auto offered = offeredUpdate();
    if (!offered)
        return UpdateRow::Latest;
    return offered->priority == UpdatePriority::Critical ? UpdateRow::Critical : UpdateRow::Available;
}

QString SettingsScreenState::updateLabel() const
{
    const UpdateRow row = updateRow();
    return row == UpdateRow::Available || row == UpdateRow::Critical ? texts().updateAvailable() : texts().updates();
}

QString SettingsScreenState::updateValue() const
{
    switch (updateRow()) {
    case UpdateRow::Checking:
        return texts().checkingForUpdates();
    case UpdateRow::Failed:
        return texts().updateCheckError();
    case UpdateRow::Latest:
        return texts().latestVersion();
    case UpdateRow::Available:
    case UpdateRow::Critical:
        break;
    }
    return QStringLiteral("Version ") + offeredUpdate()->version->versionNumber;
}

QColor SettingsScreenState::updateColor() const
{
    switch (updateRow()) {
    case UpdateRow::Checking:
        return QColor(QStringLiteral("#26C6DA"));
    case UpdateRow::Failed:
        return QColor(QStringLiteral("#EF5350"));
    case UpdateRow::Latest:
        return QColor(QStringLiteral("#66BB6A"));
    case UpdateRow::Available:
        return QColor(QStringLiteral("#42A5F5"));
    case UpdateRow::Critical:
        break;
    }
    return QColor(QStringLiteral("#FFA726"));
}

bool SettingsScreenState::showsDownload() const
{
    return offeredUpdate().has_value();
}

QString SettingsScreenState::downloadText() const
{
    return updateRow() == UpdateRow::Critical ? texts().downloadCritical() : texts().downloadUpdate();
}

void SettingsScreenState::downloadUpdate()
{
    const auto offered = offeredUpdate();
    if (!offered)
        return;
    // The link comes from a backend record: only a web address is handed to the system.
    LinkOpener::openWebLink(QUrl(offered->version->downloadUrl, QUrl::StrictMode));
}

void SettingsScreenState::checkManually()
{
    if (!container())
        return;
    container()->invalidate(updateCheckProvider);
    container()->invalidate(refreshableUpdateCheckProvider);
    auto *counter = container()->read(forceUpdateCheckProvider);
    counter->setValue(counter->value() + 1);
    Q_EMIT updateChanged();
}

void SettingsScreenState::retry()
{
    if (m_settings)
        m_settings->loadSettings();
}

void SettingsScreenState::save()
{
    saveSettings();
}

QCoro::Task<void> SettingsScreenState::saveSettings()
{
    if (!m_baseline || !m_settings)
        co_return;
    QPointer<SettingsScreenState> self(this);
    SettingsChanges changes;
    changes.debridApiKey = keyOf(m_debridApiKey);
    changes.debridService = m_selectedDebridService;
    changes.language = m_selectedLanguage.value_or(QStringLiteral("fr"));
    changes.omdbApiKey = keyOf(m_omdbApiKey);
    const Settings updated = m_baseline->copyWith(changes);
    const std::optional<QString> language = m_selectedLanguage;
    QPointer<ProviderContainer> scope = container();
    QPointer<SettingsNotifier> holder = m_settings.get();

    co_await holder->updateSettings(updated);
    if (!self || !holder)
        co_return;
    const SettingsState &after = holder->state();
    const bool saved = after.hasValue() && after.value().has_value();
    if (saved)
        self->m_baseline = *after.value();
    else
        qCWarning(lcSettingsScreen) << "the settings were not saved";

    if (language && scope) {
        co_await scope->read(localeProvider)->setLocale(*language);
        if (!self)
            co_return;
    }
    if (saved)
        Q_EMIT self->snackBar(texts().settingsSaved(), QColor(QStringLiteral("#43A047")), 4000);
}
