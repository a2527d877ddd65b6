#pragma once

#include "models/search_result.h"

#include "models/media.h"
#include "state/screen_state.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cards of the suggestions strip: TMDb items or library records.
class SuggestionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the suggestions section.")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        PosterUrlRole,
        YearRole,
        RatingTextRole,
        ShowsBadgeRole,
        ShowsRatingRole,
        OwnedRole
    };

    struct Card {
        QString title;
        QString posterUrl; // empty: the film icon
        QString year;
        QString ratingText;
        bool showsBadge = false; // the amber rating badge of a TMDb card
        bool showsRating = false; // the star in the line under the title
        bool owned = false;
        // What a tap opens.
        std::optional<Media> media;
        int tmdbId = 0;
        QString mediaType;
        // What a TMDb card hands to the TMDb detail screen.
        std::optional<SearchResult> result;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCards(QList<Card> cards);
    const QList<Card> &cards() const { return m_cards; }

private:
    QList<Card> m_cards;
};

// The state of the movie screen's suggestions section: TMDb suggestions or scored ones from the
// user's own library. A fetch starts when the section is made, when its mode changes and when the
// record shown changes in what the fetch reads; only the newest fetch publishes.
class MediaDetailSuggestionsState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY mediaChanged)
    Q_PROPERTY(bool libraryMode READ libraryMode WRITE setLibraryMode NOTIFY libraryModeChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY libraryModeChanged)
    Q_PROPERTY(SuggestionListModel *suggestions READ suggestions CONSTANT)
    Q_PROPERTY(int fetchesStarted READ fetchesStarted NOTIFY loadingChanged)

public:
    explicit MediaDetailSuggestionsState(QObject *parent = nullptr);

    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);
    void setMedia(const Media &media);

    bool isShown() const;
    bool libraryMode() const { return m_libraryMode; }
    void setLibraryMode(bool on);
    Q_INVOKABLE void toggleLibraryMode() { setLibraryMode(!m_libraryMode); }
    bool isLoading() const { return m_loading; }
    QString emptyText() const;
    SuggestionListModel *suggestions() { return &m_model; }
    int fetchesStarted() const { return m_generation; }

    // What a card opens: the library record (a Media) for a library card, else nothing.
    Q_INVOKABLE QVariant mediaAt(int row) const;
    // The TMDb id and type ("movie" or "tv") that a TMDb card opens.
    // The `SearchResult` of a TMDb card (for the TMDb detail screen); nothing for a library card.
    Q_INVOKABLE QVariant searchResultAt(int row) const;

    // The library's suggestions for `shown`: same kind, another record, some score; newest first.
    static QList<Media> localSuggestions(const Media &shown, const QList<Media> &library);
    static int localScore(const Media &shown, const Media &candidate);
    // The type a TMDb item is opened as: its own "media_type", else "tv" when it has the key
    // "first_air_date", else "movie".
    static QString openingType(const QJsonObject &item);
    // "release_date", or "first_air_date" without it, up to its first "-"; empty without a date.
    static QString yearText(const QJsonObject &item);
    static SuggestionListModel::Card externalCard(const QJsonObject &item);
    static SuggestionListModel::Card localCard(const Media &media);

Q_SIGNALS:
    void mediaChanged();
    void libraryModeChanged();
    void loadingChanged();

protected:
    void attach() override;

private:
    void fetch();
    static QCoro::Task<void> fetchExternal(
        QPointer<MediaDetailSuggestionsState> self, int generation, Media media, QList<Media> library);
    void publish(int generation, QList<SuggestionListModel::Card> cards);

    std::optional<Media> m_media;
    bool m_attached = false;
    bool m_libraryMode = false;
    bool m_loading = false;
    int m_generation = 0;
    SuggestionListModel m_model;
};
