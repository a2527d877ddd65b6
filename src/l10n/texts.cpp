#include "texts.h"

#include "app_localizations.h"
#include "utils/logging.h"

#include <QQmlEngine>

ZERLITH_LOGGER(lcTexts, "l10n")

Texts::Texts()
    : m_texts(&AppLocalizations::forLanguage(QStringLiteral("en")))
{
}

Texts::~Texts() = default;

Texts *Texts::instance()
{
    static Texts texts;
    return &texts;
}

Texts *Texts::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    Texts *texts = instance();
    QJSEngine::setObjectOwnership(texts, QJSEngine::CppOwnership);
    texts->m_engines.removeAll(nullptr);
    if (qmlEngine && !texts->m_engines.contains(qmlEngine))
        texts->m_engines.append(qmlEngine);
    return texts;
}

QString Texts::languageCode() const
{
    return m_texts->languageCode();
}

void Texts::setLanguage(const QString &languageCode)
{
    if (!AppLocalizations::isSupported(languageCode))
        qCWarning(lcTexts) << "No texts in" << languageCode << "- using English";
    const AppLocalizations *texts = &AppLocalizations::forLanguage(languageCode);
    if (texts == m_texts)
        return;

    m_texts = texts;
    qCInfo(lcTexts) << "Texts now in" << m_texts->languageCode();
    Q_EMIT languageChanged();
}

void Texts::trackLanguage() const
{
    static const QString property = QStringLiteral("languageCode");
    for (const QPointer<QQmlEngine> &engine : m_engines) {
        if (engine)
            engine->newQObject(const_cast<Texts *>(this)).property(property);
    }
}

QString Texts::loginTitle() const
{
    return m_texts->loginTitle();
}

QString Texts::loginSubtitle() const
{
    return m_texts->loginSubtitle();
}

QString Texts::password() const
{
    return m_texts->password();
}

QString Texts::signIn() const
{
    return m_texts->signIn();
}

QString Texts::createAccount() const
{
    return m_texts->createAccount();
}

QString Texts::invalidCredentials() const
{
    return m_texts->invalidCredentials();
}

QString Texts::networkError() const
{
    return m_texts->networkError();
}

QString Texts::unknownError() const
{
    return m_texts->unknownError();
}

QString Texts::welcomeTitle() const
{
    return m_texts->welcomeTitle();
}

QString Texts::welcomeSubtitle() const
{
    return m_texts->welcomeSubtitle();
}

QString Texts::featureStreaming() const
{
    return m_texts->featureStreaming();
}

QString Texts::featureWatchlist() const
{
    return m_texts->featureWatchlist();
}

QString Texts::featureLibrary() const
{
    return m_texts->featureLibrary();
}

QString Texts::settings() const
{
    return m_texts->settings();
}

QString Texts::general() const
{
    return m_texts->general();
}

QString Texts::language() const
{
    return m_texts->language();
}

QString Texts::player() const
{
    return m_texts->player();
}

QString Texts::preferredAudioLanguage() const
{
    return m_texts->preferredAudioLanguage();
}

QString Texts::omdbApiKey() const
{
    return m_texts->omdbApiKey();
}

QString Texts::omdbApiKeyHint() const
{
    return m_texts->omdbApiKeyHint();
}

QString Texts::saveSettings() const
{
    return m_texts->saveSettings();
}

QString Texts::settingsSaved() const
{
    return m_texts->settingsSaved();
}

QString Texts::errorLoadingSettings() const
{
    return m_texts->errorLoadingSettings();
}

QString Texts::cancel() const
{
    return m_texts->cancel();
}

QString Texts::retry() const
{
    return m_texts->retry();
}

QString Texts::about() const
{
    return m_texts->about();
}

QString Texts::updates() const
{
    return m_texts->updates();
}

QString Texts::checkingForUpdates() const
{
    return m_texts->checkingForUpdates();
}

QString Texts::latestVersion() const
{
    return m_texts->latestVersion();
}

QString Texts::updateAvailable() const
{
    return m_texts->updateAvailable();
}

QString Texts::updateCheckError() const
{
    return m_texts->updateCheckError();
}

QString Texts::checkManually() const
{
    return m_texts->checkManually();
}

QString Texts::downloadUpdate() const
{
    return m_texts->downloadUpdate();
}

QString Texts::downloadCritical() const
{
    return m_texts->downloadCritical();
}

QString Texts::loading() const
{
    return m_texts->loading();
}

QString Texts::episodeNotAvailable() const
{
    return m_texts->episodeNotAvailable();
}

QString Texts::close() const
{
    return m_texts->close();
}

QString Texts::nowFeaturing(const QString &title) const
{
    trackLanguage();
    return m_texts->nowFeaturing(title);
}

QString Texts::audioLanguageChanged(const QString &language) const
{
    trackLanguage();
    return m_texts->audioLanguageChanged(language);
}

QString Texts::episodeNotAvailableMessage(const QString &title) const
{
    trackLanguage();
    return m_texts->episodeNotAvailableMessage(title);
}

QString Texts::statusLabel(const QString &status) const
{
    trackLanguage();
    return m_texts->statusLabel(status);
}

QString Texts::debridIdLabel(const QString &id) const
{
    trackLanguage();
    return m_texts->debridIdLabel(id);
}
