#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppLocalizations;
class QJSEngine;
class QQmlEngine;

// The program's texts for QML, in the current language, as the singleton Texts of the module
// Zerlith. There is one instance for the whole process (instance()); C++ chooses the language
// with setLanguage(), English until then.
//
// QML reads a plain text as a property and a text with an argument with a call:
//
//     Label { text: Texts.loginTitle }
//     Label { text: Texts.nowFeaturing(movie.title) }
//
// Both follow a change of language in place: the properties notify languageChanged, and a
// binding that calls one of the functions depends on languageCode as if it had read it itself
// (see trackLanguage()). Install Qt's own catalogues for a new language (QtTranslations) along
// with it. Use it from the thread of the QML engines.
class Texts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The canonical code of the current language: "en" or "fr". (The property language is the
    // text "Language".)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)
    Q_PROPERTY(QString loginTitle READ loginTitle NOTIFY languageChanged)
    Q_PROPERTY(QString loginSubtitle READ loginSubtitle NOTIFY languageChanged)
    Q_PROPERTY(QString password READ password NOTIFY languageChanged)
    Q_PROPERTY(QString signIn READ signIn NOTIFY languageChanged)
    Q_PROPERTY(QString createAccount READ createAccount NOTIFY languageChanged)
    Q_PROPERTY(QString invalidCredentials READ invalidCredentials NOTIFY languageChanged)
    Q_PROPERTY(QString networkError READ networkError NOTIFY languageChanged)
    Q_PROPERTY(QString unknownError READ unknownError NOTIFY languageChanged)
    Q_PROPERTY(QString cancel READ cancel NOTIFY languageChanged)
    Q_PROPERTY(QString welcomeTitle READ welcomeTitle NOTIFY languageChanged)
    Q_PROPERTY(QString welcomeSubtitle READ welcomeSubtitle NOTIFY languageChanged)
    Q_PROPERTY(QString featureStreaming READ featureStreaming NOTIFY languageChanged)
    Q_PROPERTY(QString featureWatchlist READ featureWatchlist NOTIFY languageChanged)
    Q_PROPERTY(QString featureLibrary READ featureLibrary NOTIFY languageChanged)
    Q_PROPERTY(QString settings READ settings NOTIFY languageChanged)
    Q_PROPERTY(QString general READ general NOTIFY languageChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString player READ player NOTIFY languageChanged)
    Q_PROPERTY(QString preferredAudioLanguage READ preferredAudioLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString omdbApiKey READ omdbApiKey NOTIFY languageChanged)
    Q_PROPERTY(QString omdbApiKeyHint READ omdbApiKeyHint NOTIFY languageChanged)
    Q_PROPERTY(QString saveSettings READ saveSettings NOTIFY languageChanged)
    Q_PROPERTY(QString settingsSaved READ settingsSaved NOTIFY languageChanged)
    Q_PROPERTY(QString errorLoadingSettings READ errorLoadingSettings NOTIFY languageChanged)
    Q_PROPERTY(QString retry READ retry NOTIFY languageChanged)
    Q_PROPERTY(QString about READ about NOTIFY languageChanged)
    Q_PROPERTY(QString updates READ updates NOTIFY languageChanged)
    Q_PROPERTY(QString checkingForUpdates READ checkingForUpdates NOTIFY languageChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY languageChanged)
    Q_PROPERTY(QString updateAvailable READ updateAvailable NOTIFY languageChanged)
    Q_PROPERTY(QString updateCheckError READ updateCheckError NOTIFY languageChanged)
    Q_PROPERTY(QString checkManually READ checkManually NOTIFY languageChanged)
    Q_PROPERTY(QString downloadUpdate READ downloadUpdate NOTIFY languageChanged)
    Q_PROPERTY(QString downloadCritical READ downloadCritical NOTIFY languageChanged)
    Q_PROPERTY(QString loading READ loading NOTIFY languageChanged)
    Q_PROPERTY(QString episodeNotAvailable READ episodeNotAvailable NOTIFY languageChanged)
    Q_PROPERTY(QString close READ close NOTIFY languageChanged)

public:
    static Texts *instance();
    // The singleton for a QML engine: instance(), kept by C++ (the engine never deletes it).
    static Texts *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString languageCode() const;
    // Switches to the texts of `languageCode` ("fr", "fr-CA", "en"); a language the program is
    // not written in is logged and gives English.
    void setLanguage(const QString &languageCode);

    const AppLocalizations &texts() const { return *m_texts; }

    QString loginTitle() const;
    QString loginSubtitle() const;
    QString password() const;
    QString signIn() const;
    QString createAccount() const;
    QString invalidCredentials() const;
    QString networkError() const;
    QString unknownError() const;
    QString cancel() const;
    QString welcomeTitle() const;
    QString welcomeSubtitle() const;
    QString featureStreaming() const;
    QString featureWatchlist() const;
    QString featureLibrary() const;
    QString settings() const;
    QString general() const;
    QString language() const;
    QString player() const;
    QString preferredAudioLanguage() const;
    QString omdbApiKey() const;
    QString omdbApiKeyHint() const;
    QString saveSettings() const;
    QString settingsSaved() const;
    QString errorLoadingSettings() const;
    QString retry() const;
    QString about() const;
    QString updates() const;
    QString checkingForUpdates() const;
    QString latestVersion() const;
    QString updateAvailable() const;
    QString updateCheckError() const;
    QString checkManually() const;
    QString downloadUpdate() const;
    QString downloadCritical() const;
    QString loading() const;
    QString episodeNotAvailable() const;
    QString close() const;

    Q_INVOKABLE QString nowFeaturing(const QString &title) const;
    Q_INVOKABLE QString audioLanguageChanged(const QString &language) const;
    Q_INVOKABLE QString episodeNotAvailableMessage(const QString &title) const;
    Q_INVOKABLE QString statusLabel(const QString &status) const;
    Q_INVOKABLE QString debridIdLabel(const QString &id) const;

Q_SIGNALS:
    void languageChanged();

private:
    Texts();
    ~Texts() override;

    // Reads languageCode through each engine that has the singleton. An engine evaluating a
    // binding records every property read through it until the binding returns, this one
    // included, so the binding that called a function below is evaluated again when the
    // language changes, without QML having to name the language itself.
    void trackLanguage() const;

    const AppLocalizations *m_texts;
    QList<QPointer<QQmlEngine>> m_engines;
};
