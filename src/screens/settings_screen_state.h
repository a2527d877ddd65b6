#pragma once

#include "models/settings.h"
#include "providers/settings_provider.h"
#include "providers/update_check_provider.h"
#include "state/screen_state.h"

#include <QColor>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The settings screen's state: the form over the user's settings record (interface language,
// debrid service and key, OMDb key), the preferred audio language, the version and the update
// check. The form is taken once, from the record as read when the screen opens; a save writes it
// and makes the saved record the form's new starting point. The language box shows the language
// in force, and a save puts the saved language in force.
class SettingsScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY bodyChanged)

    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY formChanged)
    // Positions in the two choice lists, -1 for no value.
    Q_PROPERTY(int selectedLanguageIndex READ selectedLanguageIndex NOTIFY formChanged)
    Q_PROPERTY(int selectedAudioLanguageIndex READ selectedAudioLanguageIndex NOTIFY audioLanguageChanged)
    Q_PROPERTY(QString selectedDebridService READ selectedDebridService NOTIFY formChanged)
    Q_PROPERTY(QString debridApiKey READ debridApiKey WRITE setDebridApiKey NOTIFY formChanged)
    Q_PROPERTY(QString omdbApiKey READ omdbApiKey WRITE setOmdbApiKey NOTIFY formChanged)
    Q_PROPERTY(QString keyFieldTitle READ keyFieldTitle NOTIFY formChanged)
    Q_PROPERTY(QString keyFieldHint READ keyFieldHint NOTIFY formChanged)
    Q_PROPERTY(QString keyHostLine READ keyHostLine NOTIFY formChanged)

    Q_PROPERTY(QVariantList audioLanguages READ audioLanguages CONSTANT)
    Q_PROPERTY(QString selectedAudioLanguage READ selectedAudioLanguage NOTIFY audioLanguageChanged)

    Q_PROPERTY(QString versionText READ versionText NOTIFY textsChanged)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY updateChanged)
    Q_PROPERTY(QString updateValue READ updateValue NOTIFY updateChanged)
    Q_PROPERTY(QColor updateColor READ updateColor NOTIFY updateChanged)
    Q_PROPERTY(UpdateRow updateRow READ updateRow NOTIFY updateChanged)
    Q_PROPERTY(bool showsDownload READ showsDownload NOTIFY updateChanged)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY updateChanged)

public:
    enum class Body { Loading, Error, Content };
    Q_ENUM(Body)
    enum class UpdateRow { Checking, Failed, Latest, Available, Critical };
    Q_ENUM(UpdateRow)

    explicit SettingsScreenState(QObject *parent = nullptr);

    Body body() const { return m_body; }
    QString errorText() const;

    static QVariantList languageOptions();
    QString selectedLanguage() const { return m_selectedLanguage.value_or(QString()); }
    QString selectedDebridService() const { return m_selectedDebridService; }
    QString debridApiKey() const { return m_debridApiKey; }
    void setDebridApiKey(const QString &text);
    QString omdbApiKey() const { return m_omdbApiKey; }
    void setOmdbApiKey(const QString &text);
    QString keyFieldTitle() const;
    QString keyFieldHint() const;
    QString keyHostLine() const;

    static QVariantList audioLanguages();
    QString selectedAudioLanguage() const { return m_selectedAudioLanguage; }
    int selectedLanguageIndex() const;
    int selectedAudioLanguageIndex() const;

    QString versionText() const;
    UpdateRow updateRow() const;
    QString updateLabel() const;
    QString updateValue() const;
    QColor updateColor() const;
    bool showsDownload() const;
    QString downloadText() const;

    // The choice takes effect when saved.
    Q_INVOKABLE void chooseLanguage(const QString &code);
    // Only AllDebrid can be chosen here; Offcloud is in maintenance.
    Q_INVOKABLE void chooseDebridService(const QString &service);
    // Stored at once; a snack bar tells when it was.
    Q_INVOKABLE void chooseAudioLanguage(const QString &code);
    Q_INVOKABLE void openKeyPage();
    // Opens the offered version's download, only when it is a web address.
    Q_INVOKABLE void downloadUpdate();
    Q_INVOKABLE void checkManually();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void save();

    QUrl keyPageUrl() const;
    // The record a save starts from (none until the screen has seen the user's settings).
    std::optional<Settings> baseline() const { return m_baseline; }

Q_SIGNALS:
    void bodyChanged();
    void formChanged();
    void audioLanguageChanged();
    void updateChanged();
    void textsChanged();
    void snackBar(const QString &message, const QColor &color, int durationMs);

protected:
    void attach() override;

private:
    void followSettings();
    void takeIntoForm(const std::optional<Settings> &settings);
    QCoro::Task<void> readAfresh();
    QCoro::Task<void> saveSettings();
    QCoro::Task<void> storeAudioLanguage(QString code);
    std::optional<UpdateInfo> offeredUpdate() const;

    Watched<SettingsNotifier> m_settings;
    Watched<FutureHolder<UpdateInfo>> m_updateCheck;

    Body m_body = Body::Loading;
    bool m_formTaken = false;
    bool m_readingAfresh = false;
    std::optional<Settings> m_baseline;
    std::optional<QString> m_selectedLanguage;
    QString m_selectedDebridService = QStringLiteral("alldebrid");
    QString m_debridApiKey;
    QString m_omdbApiKey;
    QString m_selectedAudioLanguage = QStringLiteral("fr");
};
