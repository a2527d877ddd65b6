#include "app_localizations_en.h"

QString AppLocalizationsEn::languageCode() const
{
    return QStringLiteral("en");
}

QString AppLocalizationsEn::loginTitle() const
{
    return QStringLiteral("Login");
}
QString AppLocalizationsEn::loginSubtitle() const
{
    return QStringLiteral("Welcome back! Sign in to continue.");
}
QString AppLocalizationsEn::password() const
{
    return QStringLiteral("Password");
}
QString AppLocalizationsEn::signIn() const
{
    return QStringLiteral("Sign In");
}
QString AppLocalizationsEn::createAccount() const
{
    return QStringLiteral("Create new account");
}
QString AppLocalizationsEn::invalidCredentials() const
{
    return QStringLiteral("Invalid email or password");
}
QString AppLocalizationsEn::networkError() const
{
    return QStringLiteral("Network connection error. Please check your internet connection.");
}
QString AppLocalizationsEn::tooManySignInAttempts() const
{
    return QStringLiteral("Too many failed sign-ins. Please wait a few minutes and try again.");
}
QString AppLocalizationsEn::unknownError() const
{
    return QStringLiteral("An unexpected error occurred. Please try again.");
}

QString AppLocalizationsEn::cancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::welcomeTitle() const
{
    return QStringLiteral("Welcome to\nZerlith");
}
QString AppLocalizationsEn::welcomeSubtitle() const
{
    return QStringLiteral("Your personal media streaming companion.\n"
                          "Stream, organize, and enjoy your favorite movies and series.");
}
QString AppLocalizationsEn::featureStreaming() const
{
    return QStringLiteral("Stream movies and series in high quality");
}
QString AppLocalizationsEn::featureWatchlist() const
{
    return QStringLiteral("Create your personal watchlist");
}
QString AppLocalizationsEn::featureLibrary() const
{
    return QStringLiteral("Discover and organize your library");
}
QString AppLocalizationsEn::nowFeaturing(const QString &title) const
{
    return QStringLiteral("Now featuring: ") + title;
}

QString AppLocalizationsEn::settings() const
{
    return QStringLiteral("Settings");
}
QString AppLocalizationsEn::general() const
{
    return QStringLiteral("General");
}
QString AppLocalizationsEn::language() const
{
    return QStringLiteral("Language");
}
QString AppLocalizationsEn::player() const
{
    return QStringLiteral("Player");
}
QString AppLocalizationsEn::preferredAudioLanguage() const
{
    return QStringLiteral("Preferred audio language");
}
QString AppLocalizationsEn::audioLanguageChanged(const QString &language) const
{
    return QStringLiteral("Preferred audio language changed to: ") + language;
}
QString AppLocalizationsEn::omdbApiKey() const
{
    return QStringLiteral("OMDB API Key");
}
QString AppLocalizationsEn::omdbApiKeyHint() const
{
    return QStringLiteral("Your OMDB API key");
}
QString AppLocalizationsEn::saveSettings() const
{
    return QStringLiteral("Save Settings");
}
QString AppLocalizationsEn::settingsSaved() const
{
    return QStringLiteral("Settings saved successfully");
}
QString AppLocalizationsEn::errorLoadingSettings() const
{
    return QStringLiteral("Error loading settings");
}
QString AppLocalizationsEn::retry() const
{
    return QStringLiteral("Retry");
}
QString AppLocalizationsEn::libraryNoConnection() const
{
    return QStringLiteral("Your library could not be loaded: no connection to the server.");
}
QString AppLocalizationsEn::libraryServerFailed() const
{
    return QStringLiteral("Your library could not be loaded: the server failed.");
}
QString AppLocalizationsEn::librarySessionExpired() const
{
    return QStringLiteral("Your library could not be loaded: your session has expired. Sign in again.");
}
QString AppLocalizationsEn::libraryLoadFailed() const
{
    return QStringLiteral("Your library could not be loaded.");
}
QString AppLocalizationsEn::about() const
{
    return QStringLiteral("About");
}

QString AppLocalizationsEn::updates() const
{
    return QStringLiteral("Updates");
}
QString AppLocalizationsEn::checkingForUpdates() const
{
    return QStringLiteral("Checking for updates...");
}
QString AppLocalizationsEn::latestVersion() const
{
    return QStringLiteral("You have the latest version");
}
QString AppLocalizationsEn::updateAvailable() const
{
    return QStringLiteral("Update available");
}
QString AppLocalizationsEn::updateCheckError() const
{
    return QStringLiteral("Update check error");
}
QString AppLocalizationsEn::checkManually() const
{
    return QStringLiteral("Check manually");
}
QString AppLocalizationsEn::downloadUpdate() const
{
    return QStringLiteral("Download update");
}
QString AppLocalizationsEn::downloadCritical() const
{
    return QStringLiteral("Download (Critical)");
}

QString AppLocalizationsEn::loading() const
{
    return QStringLiteral("Loading...");
}
QString AppLocalizationsEn::episodeNotAvailable() const
{
    return QStringLiteral("Episode not available");
}
QString AppLocalizationsEn::episodeNotAvailableMessage(const QString &title) const
{
    return QStringLiteral("The episode \"") + title
        + QStringLiteral("\" is not yet processed or available for playback.");
}
QString AppLocalizationsEn::statusLabel(const QString &status) const
{
    return QStringLiteral("Status: ") + status;
}
QString AppLocalizationsEn::debridIdLabel(const QString &id) const
{
    return QStringLiteral("Debrid ID: ") + id;
}
QString AppLocalizationsEn::close() const
{
    return QStringLiteral("Close");
}
