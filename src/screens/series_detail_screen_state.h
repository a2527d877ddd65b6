#pragma once

#include "models/media.h"
#include "providers/series_provider.h"
#include "state/screen_state.h"
#include "screens/series_detail_screen_seasons.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of the series screen: the header record's facts, the series' watch statistics and its
// seasons, regular ones and specials apart.
class SeriesDetailScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // A Media, or a record's fields as the backend gives them.
    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(QString title READ title NOTIFY mediaChanged)
    Q_PROPERTY(QString yearText READ yearText NOTIFY mediaChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY mediaChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY mediaChanged)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY mediaChanged)

    Q_PROPERTY(bool hasStats READ hasStats NOTIFY statsChanged)
    Q_PROPERTY(QString watchedText READ watchedText NOTIFY statsChanged)
    Q_PROPERTY(double watchFraction READ watchFraction NOTIFY statsChanged)
    Q_PROPERTY(bool watchBarGreen READ watchBarGreen NOTIFY statsChanged)
    Q_PROPERTY(QString availableText READ availableText NOTIFY statsChanged)

    Q_PROPERTY(Status seasonsStatus READ seasonsStatus NOTIFY seasonsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY seasonsChanged)
    Q_PROPERTY(SeasonListModel *regularSeasons READ regularSeasons CONSTANT)
    Q_PROPERTY(SeasonListModel *specialSeasons READ specialSeasons CONSTANT)

public:
    enum class Status { Loading, Error, Empty, Data };
    Q_ENUM(Status)

    explicit SeriesDetailScreenState(QObject *parent = nullptr);

    void setMedia(const Media &media);
    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);

    QString title() const;
    QString yearText() const;
    QString ratingText() const;
    QString overview() const;
    QString posterUrl() const;

    // How the statistics read: "3/5 épisodes vus", the bar's share (0 without episodes), green
    // above 80 % watched, "4 épisodes disponibles" ("1 épisode disponible").
    struct StatsView {
        QString watchedText;
        double fraction = 0;
        bool green = false;
        QString availableText;
    };
    static StatsView statsView(const QVariantMap &stats);
    // 8 gives "8.0/10", 7.25 "7.25/10".
    static QString ratingTextOf(double rating);

    bool hasStats() const { return m_statsView.has_value(); }
    QString watchedText() const { return m_statsView ? m_statsView->watchedText : QString(); }
    double watchFraction() const { return m_statsView ? m_statsView->fraction : 0; }
    bool watchBarGreen() const { return m_statsView && m_statsView->green; }
    QString availableText() const { return m_statsView ? m_statsView->availableText : QString(); }

    Status seasonsStatus() const { return m_status; }
    QString errorText() const { return m_errorText; }
    SeasonListModel *regularSeasons() const { return m_regular; }
    SeasonListModel *specialSeasons() const { return m_specials; }

    // The bar's reload: seasons and statistics.
    Q_INVOKABLE void reload();
    // The error view's "Réessayer": the seasons only.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void mediaChanged();
    void statsChanged();
    void seasonsChanged();

protected:
    void attach() override;

private:
    void watchHolders();
    void scheduleRefresh();
    void refresh();

    std::optional<Media> m_media;
    Watched<SeasonsHolder> m_seasons;
    Watched<WatchStatsHolder> m_stats;
    bool m_refreshQueued = false;

    std::optional<StatsView> m_statsView;
    Status m_status = Status::Loading;
    QString m_errorText;
    SeasonListModel *m_regular;
    SeasonListModel *m_specials;
};
