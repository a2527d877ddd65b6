#pragma once

#include "app_localizations.h"

// The program's texts in English.
class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString languageCode() const override;
    QString loginTitle() const override;
    QString loginSubtitle() const override;
    QString password() const override;
    QString signIn() const override;
    QString createAccount() const override;
    QString invalidCredentials() const override;
    QString networkError() const override;
    QString tooManySignInAttempts() const override;
    QString unknownError() const override;
    QString cancel() const override;
    QString welcomeTitle() const override;
    QString welcomeSubtitle() const override;
    QString featureStreaming() const override;
    QString featureWatchlist() const override;
    QString featureLibrary() const override;
    QString nowFeaturing(const QString &title) const override;
    QString settings() const override;
    QString general() const override;
    QString language() const override;
    QString player() const override;
    QString preferredAudioLanguage() const override;
    QString audioLanguageChanged(const QString &language) const override;
    QString omdbApiKey() const override;
    QString omdbApiKeyHint() const override;
    QString saveSettings() const override;
    QString settingsSaved() const override;
    QString errorLoadingSettings() const override;
    QString retry() const override;
    QString libraryNoConnection() const override;
    QString libraryServerFailed() const override;
    QString librarySessionExpired() const override;
    QString libraryLoadFailed() const override;
    QString about() const override;
    QString updates() const override;
    QString checkingForUpdates() const override;
    QString latestVersion() const override;
    QString updateAvailable() const override;
    QString updateCheckError() const override;
    QString checkManually() const override;
    QString downloadUpdate() const override;
    QString downloadCritical() const override;
    QString loading() const override;
    QString episodeNotAvailable() const override;
    QString episodeNotAvailableMessage(const QString &title) const override;
    QString statusLabel(const QString &status) const override;
    QString debridIdLabel(const QString &id) const override;
    QString close() const override;
};
