#pragma once

#include "providers/series_provider.h"
#include "screens/media_processing_service_helper.h"
#include "state/screen_state.h"
#include "services/debrid_service.h"
#include "widgets/add_torrent_modal_state.h"
#include "widgets/episodes/episode_list_model.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of the season screen: the season's header, its episodes, the cards' actions and the
// season-pack import of the add-torrent dialog.
class SeasonDetailScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // The series header record (a Media, or a record's fields) and the season's number.
    Q_PROPERTY(QVariant series READ seriesValue WRITE setSeriesValue NOTIFY seasonChanged)
    Q_PROPERTY(int seasonNumber READ seasonNumber WRITE setSeasonNumber NOTIFY seasonChanged)

    Q_PROPERTY(QString barTitle READ barTitle NOTIFY seasonChanged)
    Q_PROPERTY(QString seriesTitle READ seriesTitle NOTIFY seasonChanged)
    Q_PROPERTY(QString seasonTitle READ seasonTitle NOTIFY seasonChanged)
    Q_PROPERTY(QString seasonYear READ seasonYear NOTIFY seasonChanged)
    Q_PROPERTY(QString seasonOverview READ seasonOverview NOTIFY seasonChanged)
    Q_PROPERTY(QString seasonPosterUrl READ seasonPosterUrl NOTIFY seasonChanged)

    Q_PROPERTY(Status episodesStatus READ episodesStatus NOTIFY episodesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY episodesChanged)
    Q_PROPERTY(EpisodeListModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(ProcessingScreenContext *context READ context CONSTANT)

public:
    enum class Status { Loading, Error, Empty, Data };
    Q_ENUM(Status)

    explicit SeasonDetailScreenState(QObject *parent = nullptr);
    ~SeasonDetailScreenState() override;

    QVariant seriesValue() const;
    void setSeriesValue(const QVariant &value);
    void setSeries(const Media &series);
    int seasonNumber() const { return m_seasonNumber; }
    void setSeasonNumber(int number);

    // The series' season of that number as the series screen knows it, else the one the episode
    // rows would give (its number, title and id).
    Season season() const;

    QString barTitle() const;
    QString seriesTitle() const;
    QString seasonTitle() const;
    QString seasonYear() const;
    QString seasonOverview() const;
    QString seasonPosterUrl() const;

    Status episodesStatus() const { return m_status; }
    QString errorText() const { return m_errorText; }
    EpisodeListModel *episodes() const { return m_episodes; }
    ProcessingScreenContext *context() const { return m_context; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void retry() { reload(); }

    // The card's tap: the player (playRequested) or the "not available" dialog; a failed episode
    // is processed again.
    Q_INVOKABLE void playEpisode(int row);
    // The card's menu: "mark_watched", "download_info" or "process_again".
    Q_INVOKABLE void handleEpisodeAction(int row, const QString &action);
    // The page left the navigation: nothing more is shown, a dialog still open answers "no".
    Q_INVOKABLE void close();

    // Hands the dialog the two imports of this season; each reports in this screen's snack bars
    // and reloads the episodes, unless the dialog was closed before the import ended.
    Q_INVOKABLE void connectAddTorrentModal(AddTorrentModalState *modal);

    // The imports the dialog runs; public for the dialog's callbacks.
    // The episode's own record processed again through the processing prompt; the episodes are
    // read again once the run has started.
    static QCoro::Task<void> processEpisodeAgain(QPointer<SeasonDetailScreenState> self, QString mediaId);

    static QCoro::Task<void> importPack(QPointer<SeasonDetailScreenState> self, QPointer<AddTorrentModalState> dialog,
        std::optional<QString> magnet, std::optional<PickedFile> file);

Q_SIGNALS:
    void seasonChanged();
    void episodesChanged();
    void playRequested(const QVariant &media);
    void episodeNotAvailable(const QString &displayTitle);
    // `debridId` and `magnet` are "" when the episode has none.
    void downloadInfoRequested(
        const QString &title, const QString &status, const QString &debridId, const QString &magnet);
    void snackBar(const QString &message, bool success);

protected:
    void attach() override;

private:
    void watchHolders();
    void scheduleRefresh();
    void refresh();
    std::optional<Episode> episodeAt(int row) const;

    std::optional<Media> m_series;
    int m_seasonNumber = -1;
    std::optional<Season> m_knownSeason;
    QString m_watchedSeasonId;
    Watched<SeasonsHolder> m_seasons;
    Watched<EpisodesHolder> m_episodesHolder;
    bool m_refreshQueued = false;

    Status m_status = Status::Loading;
    QString m_errorText;
    EpisodeListModel *m_episodes;
    QPointer<ProcessingScreenContext> m_context;
};
