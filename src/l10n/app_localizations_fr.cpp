#include "app_localizations_fr.h"

QString AppLocalizationsFr::languageCode() const
{
    return QStringLiteral("fr");
}

QString AppLocalizationsFr::loginTitle() const
{
    return QStringLiteral("Connexion");
}
QString AppLocalizationsFr::loginSubtitle() const
{
    return QStringLiteral("Bon retour ! Connectez-vous pour continuer.");
}
QString AppLocalizationsFr::password() const
{
    return QStringLiteral("Mot de passe");
}
QString AppLocalizationsFr::signIn() const
{
    return QStringLiteral("Se connecter");
}
QString AppLocalizationsFr::createAccount() const
{
    return QStringLiteral("Créer un nouveau compte");
}
QString AppLocalizationsFr::invalidCredentials() const
{
    return QStringLiteral("Email ou mot de passe invalide");
}
QString AppLocalizationsFr::networkError() const
{
    return QStringLiteral("Erreur de connexion réseau. Vérifiez votre connexion internet.");
}
QString AppLocalizationsFr::tooManySignInAttempts() const
{
    return QStringLiteral(
        "Trop de tentatives de connexion échouées. Veuillez patienter quelques minutes puis réessayer.");
}
QString AppLocalizationsFr::unknownError() const
{
    return QStringLiteral("Une erreur inattendue s'est produite. Veuillez réessayer.");
}

QString AppLocalizationsFr::cancel() const
{
    return QStringLiteral("Annuler");
}

QString AppLocalizationsFr::welcomeTitle() const
{
    return QStringLiteral("Bienvenue dans\nZerlith");
}
QString AppLocalizationsFr::welcomeSubtitle() const
{
    return QStringLiteral("Votre compagnon personnel de streaming multimédia.\n"
                          "Streamez, organisez et profitez de vos films et séries préférés.");
}
QString AppLocalizationsFr::featureStreaming() const
{
    return QStringLiteral("Streamez des films et séries en haute qualité");
}
QString AppLocalizationsFr::featureWatchlist() const
{
    return QStringLiteral("Créez votre liste de visionnage personnelle");
}
QString AppLocalizationsFr::featureLibrary() const
{
    return QStringLiteral("Découvrez et organisez votre bibliothèque");
}
QString AppLocalizationsFr::nowFeaturing(const QString &title) const
{
    return QStringLiteral("En vedette : ") + title;
}

QString AppLocalizationsFr::settings() const
{
    return QStringLiteral("Paramètres");
}
QString AppLocalizationsFr::general() const
{
    return QStringLiteral("Général");
}
QString AppLocalizationsFr::language() const
{
    return QStringLiteral("Langue");
}
QString AppLocalizationsFr::player() const
{
    return QStringLiteral("Lecteur");
}
QString AppLocalizationsFr::preferredAudioLanguage() const
{
    return QStringLiteral("Langue audio préférée");
}
QString AppLocalizationsFr::audioLanguageChanged(const QString &language) const
{
    return QStringLiteral("Langue audio préférée changée vers : ") + language;
}
QString AppLocalizationsFr::omdbApiKey() const
{
    return QStringLiteral("Clé API OMDB");
}
QString AppLocalizationsFr::omdbApiKeyHint() const
{
    return QStringLiteral("Votre clé API OMDB");
}
QString AppLocalizationsFr::saveSettings() const
{
    return QStringLiteral("Sauvegarder les paramètres");
}
QString AppLocalizationsFr::settingsSaved() const
{
    return QStringLiteral("Paramètres sauvegardés avec succès");
}
QString AppLocalizationsFr::errorLoadingSettings() const
{
    return QStringLiteral("Erreur lors du chargement des paramètres");
}
QString AppLocalizationsFr::retry() const
{
    return QStringLiteral("Réessayer");
}
QString AppLocalizationsFr::libraryNoConnection() const
{
    return QStringLiteral("Votre bibliothèque n'a pas pu être chargée : pas de connexion au serveur.");
}
QString AppLocalizationsFr::libraryServerFailed() const
{
    return QStringLiteral("Votre bibliothèque n'a pas pu être chargée : le serveur a rencontré une erreur.");
}
QString AppLocalizationsFr::librarySessionExpired() const
{
    return QStringLiteral("Votre bibliothèque n'a pas pu être chargée : votre session a expiré. Reconnectez-vous.");
}
QString AppLocalizationsFr::libraryLoadFailed() const
{
    return QStringLiteral("Votre bibliothèque n'a pas pu être chargée.");
}
QString AppLocalizationsFr::about() const
{
    return QStringLiteral("À propos");
}

QString AppLocalizationsFr::updates() const
{
    return QStringLiteral("Mises à jour");
}
QString AppLocalizationsFr::checkingForUpdates() const
{
    return QStringLiteral("Vérification en cours...");
}
QString AppLocalizationsFr::latestVersion() const
{
    return QStringLiteral("Vous avez la dernière version");
}
QString AppLocalizationsFr::updateAvailable() const
{
    return QStringLiteral("Mise à jour disponible");
}
QString AppLocalizationsFr::updateCheckError() const
{
    return QStringLiteral("Erreur de vérification");
}
QString AppLocalizationsFr::checkManually() const
{
    return QStringLiteral("Vérifier manuellement");
}
QString AppLocalizationsFr::downloadUpdate() const
{
    return QStringLiteral("Télécharger la mise à jour");
}
QString AppLocalizationsFr::downloadCritical() const
{
    return QStringLiteral("Télécharger (Critique)");
}

QString AppLocalizationsFr::loading() const
{
    return QStringLiteral("Chargement...");
}
QString AppLocalizationsFr::episodeNotAvailable() const
{
    return QStringLiteral("Épisode non disponible");
}
QString AppLocalizationsFr::episodeNotAvailableMessage(const QString &title) const
{
    return QStringLiteral("L'épisode \"") + title
        + QStringLiteral("\" n'est pas encore traité ou disponible pour la lecture.");
}
QString AppLocalizationsFr::statusLabel(const QString &status) const
{
    return QStringLiteral("Statut: ") + status;
}
QString AppLocalizationsFr::debridIdLabel(const QString &id) const
{
    return QStringLiteral("ID Debrid: ") + id;
}
QString AppLocalizationsFr::close() const
{
    return QStringLiteral("Fermer");
}
