#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The season grid's own state: the seasons of one series, read from TMDb when the grid is built
// and again whenever it is given another series. Season 0 (the specials) is never offered.
class SeasonSelectorState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The series' TMDb id as text.
    Q_PROPERTY(QString tmdbId READ tmdbId WRITE setTmdbId NOTIFY tmdbIdChanged)
    // Rows of {seasonNumber, title, episodeCountText, posterUrl, fallbackText, item}.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit SeasonSelectorState(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;

    QString tmdbId() const { return m_tmdbId; }
    void setTmdbId(const QString &id);
    QVariantList seasons() const { return m_seasons; }
    bool loading() const { return m_loading; }

    // "1 épisode", "0 épisode", "12 épisodes".
    static QString episodeCountText(int count);

Q_SIGNALS:
    void tmdbIdChanged();
    void changed();

private:
    QCoro::Task<void> load();

    QString m_tmdbId;
    QVariantList m_seasons;
    bool m_loading = false;
    bool m_complete = false;
    // Each load takes the next number; only the answer of the newest one is kept.
    quint64 m_generation = 0;
};
