#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The program's own texts in one language. Each text is one method; a text with an argument
// inserts it as given (no placeholder processing, so "%1" or quotes in it stay as they are).
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // The texts for a language code or locale name ("fr", "fr-CA", "en_US"). A language the
    // program is not written in gets the English texts.
    static const AppLocalizations &forLanguage(const QString &languageCode);
    static bool isSupported(const QString &languageCode);
    // English first, then French.
    static QList<QLocale> supportedLocales();
    static QStringList supportedLanguageCodes();

    // The canonical language code of these texts ("en", "fr").
    virtual QString languageCode() const = 0;

    virtual QString loginTitle() const = 0;
    virtual QString loginSubtitle() const = 0;
    virtual QString password() const = 0;
    virtual QString signIn() const = 0;
    virtual QString createAccount() const = 0;
    virtual QString invalidCredentials() const = 0;
    virtual QString networkError() const = 0;
    virtual QString tooManySignInAttempts() const = 0;
    virtual QString unknownError() const = 0;
    virtual QString cancel() const = 0;

    virtual QString welcomeTitle() const = 0;
    virtual QString welcomeSubtitle() const = 0;
    virtual QString featureStreaming() const = 0;
    virtual QString featureWatchlist() const = 0;
    virtual QString featureLibrary() const = 0;
    virtual QString nowFeaturing(const QString &title) const = 0;

    virtual QString settings() const = 0;
    virtual QString general() const = 0;
    virtual QString language() const = 0;
    virtual QString player() const = 0;
    virtual QString preferredAudioLanguage() const = 0;
    virtual QString audioLanguageChanged(const QString &language) const = 0;
    virtual QString omdbApiKey() const = 0;
    virtual QString omdbApiKeyHint() const = 0;
    virtual QString saveSettings() const = 0;
    virtual QString settingsSaved() const = 0;
    virtual QString errorLoadingSettings() const = 0;
    virtual QString retry() const = 0;
    // Why the library could not be read.
    virtual QString libraryNoConnection() const = 0;
    virtual QString libraryServerFailed() const = 0;
    virtual QString librarySessionExpired() const = 0;
    virtual QString libraryLoadFailed() const = 0;
    virtual QString about() const = 0;

    virtual QString updates() const = 0;
    virtual QString checkingForUpdates() const = 0;
    virtual QString latestVersion() const = 0;
    virtual QString updateAvailable() const = 0;
    virtual QString updateCheckError() const = 0;
    virtual QString checkManually() const = 0;
    virtual QString downloadUpdate() const = 0;
    virtual QString downloadCritical() const = 0;

    virtual QString loading() const = 0;
    virtual QString episodeNotAvailable() const = 0;
    virtual QString episodeNotAvailableMessage(const QString &title) const = 0;
    virtual QString statusLabel(const QString &status) const = 0;
    virtual QString debridIdLabel(const QString &id) const = 0;
    virtual QString close() const = 0;

protected:
    AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = default;
    AppLocalizations &operator=(const AppLocalizations &) = default;
};
