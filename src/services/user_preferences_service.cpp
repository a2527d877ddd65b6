#include "user_preferences_service.h"

#include "utils/logging.h"

#include <QSettings>

ZERLITH_LOGGER(lcPreferences, "user_preferences")

namespace {

const QString audioLanguageKey = QStringLiteral("preferred_audio_language");

const char *statusName(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return "no error";
    case QSettings::AccessError:
        return "access error";
    case QSettings::FormatError:
        return "format error";
    }
    return "unknown error";
}

} // namespace

UserPreferencesService &UserPreferencesService::instance()
{
    static UserPreferencesService service;
    return service;
}

UserPreferencesService::UserPreferencesService() = default;
UserPreferencesService::~UserPreferencesService() = default;

QCoro::Task<void> UserPreferencesService::initialize()
{
    if (!m_initializeCalled) {
        m_initializeCalled = true;
        open(std::make_unique<QSettings>(QStringLiteral("Zerlith"), QStringLiteral("Zerlith")));
    }
    co_return;
}

void UserPreferencesService::initializeWithFile(const QString &path)
{
    m_initializeCalled = true;
    open(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

void UserPreferencesService::close()
{
    m_settings.reset();
    m_initializeCalled = false;
}

void UserPreferencesService::open(std::unique_ptr<QSettings> settings)
{
    m_settings.reset();
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcPreferences) << "Cannot open the preferences store" << settings->fileName() << "-"
                                 << statusName(settings->status());
        return;
    }
    if (!settings->isWritable()) {
        qCWarning(lcPreferences) << "The preferences store" << settings->fileName() << "is not writable";
        return;
    }
    m_settings = std::move(settings);
}

QSettings *UserPreferencesService::settings() const
{
    return m_settings.get();
}

QString UserPreferencesService::getString(const QString &key, const QString &fallback) const
{
    if (!m_settings)
        return fallback;
    const QVariant value = m_settings->value(key);
    if (m_settings->status() != QSettings::NoError) {
        qCWarning(lcPreferences) << "Cannot read" << key << "-" << statusName(m_settings->status());
        return fallback;
    }
    if (!value.isValid())
        return fallback;
    if (!value.canConvert<QString>()) {
        qCWarning(lcPreferences) << "Stored" << key << "is not text:" << value.typeName();
        return fallback;
    }
    return value.toString();
}

bool UserPreferencesService::setString(const QString &key, const QString &value)
{
    if (!m_settings)
        return false;
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        qCWarning(lcPreferences) << "Cannot save" << key << "-" << statusName(m_settings->status());
        return false;
    }
    return true;
}

bool UserPreferencesService::remove(const QString &key)
{
    if (!m_settings)
        return false;
    m_settings->remove(key);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        qCWarning(lcPreferences) << "Cannot remove" << key << "-" << statusName(m_settings->status());
        return false;
    }
    return true;
}

QString UserPreferencesService::getPreferredAudioLanguage() const
{
    return getString(audioLanguageKey, defaultAudioLanguage);
}

QCoro::Task<bool> UserPreferencesService::setPreferredAudioLanguage(const QString &code)
{
    const bool saved = setString(audioLanguageKey, code);
    if (saved)
        qCInfo(lcPreferences).noquote() << "Preferred audio language set to" << code;
    co_return saved;
}

QList<QPair<QString, QString>> UserPreferencesService::getSupportedLanguages()
{
    return {
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("zh"), QStringLiteral("中文")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
    };
}
