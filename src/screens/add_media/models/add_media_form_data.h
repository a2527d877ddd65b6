#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the add-media screen has gathered so far. Immutable; every change makes a new value
// through copyWith().
class AddMediaFormData
{
public:
    struct Fields {
        QList<QJsonObject> searchResults{}; // TMDb multi-search items, in TMDb's order
        std::optional<QJsonObject> selectedMedia{};
        bool isSearching = false;
        QString selectedType = QStringLiteral("movie"); // "movie" or "tv"
        std::optional<QString> selectedTorrentFile{}; // a local path
        QString magnetLink{}; // the magnet field's text as typed
        std::optional<int> selectedSeasonNumber{};
        std::optional<int> selectedEpisodeNumber{};
        QString episodeTitle{};
        QString episodeOverview{};
        bool isSubmitting = false;
    };

    AddMediaFormData() = default;
    explicit AddMediaFormData(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    template<typename Change>
    AddMediaFormData copyWith(Change &&change) const
    {
        Fields fields = m_fields;
        std::forward<Change>(change)(fields);
        return AddMediaFormData(std::move(fields));
    }

    const Fields &fields() const { return m_fields; }
    const QList<QJsonObject> &searchResults() const { return m_fields.searchResults; }
    const std::optional<QJsonObject> &selectedMedia() const { return m_fields.selectedMedia; }
    bool isSearching() const { return m_fields.isSearching; }
    const QString &selectedType() const { return m_fields.selectedType; }
    const std::optional<QString> &selectedTorrentFile() const { return m_fields.selectedTorrentFile; }
    const QString &magnetLink() const { return m_fields.magnetLink; }
    std::optional<int> selectedSeasonNumber() const { return m_fields.selectedSeasonNumber; }
    std::optional<int> selectedEpisodeNumber() const { return m_fields.selectedEpisodeNumber; }
    const QString &episodeTitle() const { return m_fields.episodeTitle; }
    const QString &episodeOverview() const { return m_fields.episodeOverview; }
    bool isSubmitting() const { return m_fields.isSubmitting; }

    // The chosen result is a film, or nothing but a film was ever chosen.
    bool isMovie() const;
    // A result is chosen and a file is picked or the magnet text is not blank.
    bool isValid() const;
    // A result is chosen and it is a series (or an anime).
    bool isSeries() const;

private:
    Fields m_fields;
};
