#pragma once

#include "models/search_result.h"
#include "models/tmdb/media_detail.h"
#include "providers/media_provider.h"
#include "state/screen_state.h"
#include "services/tmdb/media_addition_service.h"
#include "services/tmdb/media_detail_service.h"

#include <QColor>
#include <QCoroTask>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The TMDb detail screen's state: one TMDb title outside the library, its details and, for a
// series, the season and episode choice; playing the user's copy, the add form, the favourite
// and sharing.
class TmdbMediaDetailScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // What the screen is opened with: the `SearchResult` of the search row or suggestion, whose
    // texts the hero shows.
    Q_PROPERTY(QVariant searchResult READ searchResultValue WRITE setSearchResult NOTIFY resultChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY detailChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY resultChanged)

    Q_PROPERTY(QString appBarTitle READ appBarTitle NOTIFY detailChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)
    Q_PROPERTY(QString heroImageUrl READ heroImageUrl NOTIFY resultChanged)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY resultChanged)
    Q_PROPERTY(QString heroYear READ heroYear NOTIFY resultChanged)
    Q_PROPERTY(QString heroOverview READ heroOverview NOTIFY resultChanged)
    Q_PROPERTY(QStringList genres READ genres NOTIFY detailChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY detailChanged)
    Q_PROPERTY(QString runtimeText READ runtimeText NOTIFY detailChanged)
    Q_PROPERTY(QString synopsis READ synopsis NOTIFY detailChanged)
    // {name, character, photoUrl}; {title, posterUrl, ratingText}.
    Q_PROPERTY(QVariantList cast READ cast NOTIFY detailChanged)
    Q_PROPERTY(QVariantList recommendations READ recommendations NOTIFY detailChanged)
    Q_PROPERTY(QVariantList similar READ similar NOTIFY detailChanged)

    // {value, text}; the chosen entry's position, -1 when none is shown.
    Q_PROPERTY(QVariantList seasonOptions READ seasonOptions NOTIFY detailChanged)
    Q_PROPERTY(QVariantList episodeOptions READ episodeOptions NOTIFY detailChanged)
    Q_PROPERTY(int selectedSeasonIndex READ selectedSeasonIndex NOTIFY detailChanged)
    Q_PROPERTY(int selectedEpisodeIndex READ selectedEpisodeIndex NOTIFY detailChanged)

    Q_PROPERTY(bool isAdding READ isAdding NOTIFY formChanged)
    Q_PROPERTY(bool showAddForm READ showAddForm NOTIFY formChanged)
    Q_PROPERTY(QString magnetText READ magnetText NOTIFY formChanged)
    Q_PROPERTY(QString torrentFileName READ torrentFileName NOTIFY formChanged) // empty: none

public:
    explicit TmdbMediaDetailScreenState(QObject *parent = nullptr);

    QVariant searchResultValue() const { return QVariant::fromValue(m_result); }
    void setSearchResult(const QVariant &value);

    const SearchResult &searchResult() const { return m_result; }
    const std::optional<MediaDetail> &mediaDetail() const { return m_detail; }

    bool loading() const { return m_loading; }
    bool hasDetail() const { return m_detail.has_value(); }
    bool isSeries() const { return m_result.mediaType() == QLatin1String("tv"); }
    QString appBarTitle() const;
    bool isFavorite() const;
    QString heroImageUrl() const;
    QString heroTitle() const { return m_result.title(); }
    QString heroYear() const;
    QString heroOverview() const { return m_result.overview().value_or(QString()); }
    QStringList genres() const;
    QString ratingText() const;
    QString runtimeText() const;
    QString synopsis() const;
    QVariantList cast() const;
    QVariantList recommendations() const;
    QVariantList similar() const;
    QVariantList seasonOptions() const;
    QVariantList episodeOptions() const;
    int selectedSeasonIndex() const;
    int selectedEpisodeIndex() const;
    bool isAdding() const { return m_isAdding; }
    bool showAddForm() const { return m_showAddForm; }
    QString magnetText() const { return m_magnetText; }
    QString torrentFileName() const;
    const std::optional<QString> &selectedTorrentFile() const { return m_selectedTorrentFile; }

    // The share sheet's text.
    QString shareText() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void toggleAddForm();
    Q_INVOKABLE void chooseSeason(const QVariant &seasonNumber);
    Q_INVOKABLE void chooseEpisode(const QVariant &episodeNumber);
    // The user changed the magnet text; a non-blank text drops a picked file.
    Q_INVOKABLE void editMagnet(const QString &text);
    // A picked file (its path), or none with the empty text; a file clears the magnet text.
    Q_INVOKABLE void selectTorrentFile(const QString &path);
    Q_INVOKABLE void torrentFilesChosen(const QList<QUrl> &files);
    Q_INVOKABLE void torrentPickFailed(const QString &errorText);
    Q_INVOKABLE void add();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void share();

    // Awaitable forms of the actions, for tests.
    QCoro::Task<void> playNow();
    QCoro::Task<void> addNow();
    QCoro::Task<void> changeSeason(int seasonNumber);
    QCoro::Task<void> toggleFavoriteNow();

Q_SIGNALS:
    void resultChanged();
    void detailChanged();
    void favoriteChanged();
    void formChanged();
    void snackBar(const QString &message, const QColor &colour, int durationMs);
    // Play this `Media` full screen.
    void playRequested(const QVariant &media);

protected:
    void attach() override;

private:
    QCoro::Task<void> loadMediaDetail();
    void setDetail(std::optional<MediaDetail> detail);
    std::optional<Media> libraryRecord() const;
    void info(const QString &text);
    void error(const QString &text);

    SearchResult m_result;

    MediaDetailService m_mediaDetailService;
    MediaAdditionService m_mediaAdditionService;
    Watched<MediaNotifier> m_library;

    std::optional<MediaDetail> m_detail;
    bool m_loading = true;
    bool m_isAdding = false;
    bool m_showAddForm = false;
    std::optional<QString> m_selectedTorrentFile;
    QString m_magnetText;
    // Each episode load takes the next number; only the newest one's answer is taken.
    quint64 m_episodeGeneration = 0;
};
