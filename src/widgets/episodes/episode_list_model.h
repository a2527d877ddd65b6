#pragma once

#include "models/episode.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The episodes of a season as the season screen's cards show them. A new list with the same
// episodes in the same order changes the rows in place.
class EpisodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the season screen's state")

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        EpisodeIdRole = Qt::UserRole + 1,
        EpisodeNumberRole,
        TitleRole,
        DisplayTitleRole,
        OverviewRole,
        ThumbnailUrlRole,
        PlayableRole,
        WatchedRole,
        StatusRole,
        StatusTextRole,
        RuntimeTextRole,
        RatingTextRole,
        SeparatorRole,
        ProgressTextRole,
        MarkWatchedLabelRole,
        ProcessAgainLabelRole,
        FailedRole,
    };

    explicit EpisodeListModel(QObject *parent = nullptr);

    void setEpisodes(const QList<Episode> &episodes);
    const QList<Episode> &episodes() const { return m_episodes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The card's facts line: "45 min" (when there is a runtime), "8.5" (when the rating is above
    // 0), and whether the "•" goes between them (both present, whatever the rating).
    static QString runtimeText(const Episode &episode);
    static QString ratingText(const Episode &episode);
    static bool showsSeparator(const Episode &episode);
    // "42% regardé" when some of it was watched, else "".
    static QString progressText(const Episode &episode);

Q_SIGNALS:
    void countChanged();

private:
    QList<Episode> m_episodes;
};
