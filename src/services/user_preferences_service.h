#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QSettings;

// The user's local preferences, kept in one QSettings store for the whole process.
class UserPreferencesService
{
public:
    static UserPreferencesService &instance();

    UserPreferencesService(const UserPreferencesService &) = delete;
    UserPreferencesService &operator=(const UserPreferencesService &) = delete;

    // Opens the user's store (organisation and application "Zerlith") on the first call; later
    // calls keep what the first one got. A store that cannot be used is logged and left closed.
    QCoro::Task<void> initialize();
    // Opens the INI file at `path` instead, replacing any store already open (used by tests).
    void initializeWithFile(const QString &path);
    void close();

    // The open store, or nullptr.
    QSettings *settings() const;

    QString getString(const QString &key, const QString &fallback = {}) const;
    bool setString(const QString &key, const QString &value);
    bool remove(const QString &key);

    QString getPreferredAudioLanguage() const;
    QCoro::Task<bool> setPreferredAudioLanguage(const QString &code);

    static QList<QPair<QString, QString>> getSupportedLanguages();

    static inline const QString defaultAudioLanguage = QStringLiteral("fr");

private:
    UserPreferencesService();
    ~UserPreferencesService();

    void open(std::unique_ptr<QSettings> settings);

    std::unique_ptr<QSettings> m_settings;
    bool m_initializeCalled = false;
};
