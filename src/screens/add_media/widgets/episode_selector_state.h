#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The episode list's own state: the episodes of one season of one series, read from TMDb (French
// texts) when the list is built and again whenever its series or season changes.
class EpisodeSelectorState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString tmdbId READ tmdbId WRITE setTmdbId NOTIFY requestChanged)
    Q_PROPERTY(int seasonNumber READ seasonNumber WRITE setSeasonNumber NOTIFY requestChanged)
    // "Sélectionnez un épisode (Saison <n>) :"
    Q_PROPERTY(QString heading READ heading NOTIFY requestChanged)
    // Rows of {episodeNumber, title, overview, item}.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit EpisodeSelectorState(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;

    QString tmdbId() const { return m_tmdbId; }
    void setTmdbId(const QString &id);
    int seasonNumber() const { return m_seasonNumber; }
    void setSeasonNumber(int number);
    QString heading() const;
    QVariantList episodes() const { return m_episodes; }
    bool loading() const { return m_loading; }

Q_SIGNALS:
    void requestChanged();
    void changed();

private:
    QCoro::Task<void> load();

    QString m_tmdbId;
    int m_seasonNumber = -1;
    QVariantList m_episodes;
    bool m_loading = false;
    bool m_complete = false;
    // Each load takes the next number; only the answer of the newest one is kept, so a slow
    // answer for another season never fills this season's list.
    quint64 m_generation = 0;
};
