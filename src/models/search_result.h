#pragma once

#include "media.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of the combined search (a title of the user's library or a TMDb result), also one
// external suggestion. Immutable. QML reads the properties; a missing value reads as empty (0 for
// the year, with hasYear false).
class SearchResult
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString posterPath READ posterPathText CONSTANT)
    Q_PROPERTY(QString backdropPath READ backdropPathText CONSTANT)
    Q_PROPERTY(QString overview READ overviewText CONSTANT)
    Q_PROPERTY(int year READ yearNumber CONSTANT)
    Q_PROPERTY(bool hasYear READ hasYear CONSTANT)
    Q_PROPERTY(QString genres READ genresText CONSTANT)
    Q_PROPERTY(QString mediaType READ mediaType CONSTANT)
    Q_PROPERTY(bool isInLibrary READ isInLibrary CONSTANT)
    Q_PROPERTY(QString fullPosterUrl READ fullPosterUrl CONSTANT)
    Q_PROPERTY(QVariantMap tmdbData READ tmdbDataMap CONSTANT)

public:
    struct Fields {
        QString id{};
        QString title{};
        std::optional<QString> posterPath{};
        std::optional<QString> backdropPath{};
        std::optional<QString> overview{};
        std::optional<int> year{};
        std::optional<QString> genres{};
        QString mediaType = QStringLiteral("movie");
        bool isInLibrary = false;
        std::optional<Media> libraryMedia{};
        std::optional<QJsonObject> tmdbData{};
    };

    SearchResult() = default;
    explicit SearchResult(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    // A TMDb multi-search item or suggestion. A title, name, poster, backdrop or overview that is
    // present but no text, or genre ids that are no list, throw RecordFormatError (null counts as
    // absent, as TMDb sends it for a missing poster).
    static SearchResult fromTmdb(const QJsonObject &item);
    static SearchResult fromMedia(const Media &media);

    const Fields &fields() const { return m_fields; }
    const QString &id() const { return m_fields.id; }
    const QString &title() const { return m_fields.title; }
    const std::optional<QString> &posterPath() const { return m_fields.posterPath; }
    const std::optional<QString> &backdropPath() const { return m_fields.backdropPath; }
    const std::optional<QString> &overview() const { return m_fields.overview; }
    std::optional<int> year() const { return m_fields.year; }
    const std::optional<QString> &genres() const { return m_fields.genres; }
    const QString &mediaType() const { return m_fields.mediaType; }
    bool isInLibrary() const { return m_fields.isInLibrary; }
    const std::optional<Media> &libraryMedia() const { return m_fields.libraryMedia; }
    const std::optional<QJsonObject> &tmdbData() const { return m_fields.tmdbData; }

    // The poster to show, or the empty text when there is none (also for an empty path).
    QString fullPosterUrl() const;

private:
    QString posterPathText() const { return m_fields.posterPath.value_or(QString()); }
    QString backdropPathText() const { return m_fields.backdropPath.value_or(QString()); }
    QString overviewText() const { return m_fields.overview.value_or(QString()); }
    int yearNumber() const { return m_fields.year.value_or(0); }
    bool hasYear() const { return m_fields.year.has_value(); }
    QString genresText() const { return m_fields.genres.value_or(QString()); }
    QVariantMap tmdbDataMap() const { return m_fields.tmdbData.value_or(QJsonObject()).toVariantMap(); }

    Fields m_fields;
};

Q_DECLARE_METATYPE(SearchResult)
