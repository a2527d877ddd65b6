#pragma once

#include "models/media.h"
#include "models/media_status.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// What the library's cards and the detail pages show of a record, decided once here for all of them.
namespace MediaDisplay {

// Only http(s) addresses are loaded; anything else (a bare stored-file name, an empty text)
// shows the placeholder without a request.
bool isWebImage(const QString &url);
QString webImage(const std::optional<QString> &url);

// The backend gives the empty text for an unset address: an empty address is absent, so the next
// picture in line is shown.
std::optional<QString> given(const std::optional<QString> &url);

// A series or anime shows its fanart background, else its poster; anything else its poster.
QString cardImage(const Media &media);
// The backdrop a page or an episode row shows: the TMDb backdrop, else the fanart background,
// else the poster.
QString background(const Media &media);

// The backend gives 0 for an unset number: 0 and below read as absent (the empty text).
QString yearText(std::optional<int> year);
std::optional<int> shownYear(std::optional<int> year);
std::optional<double> shownRating(std::optional<double> rating);

// A rating in its shortest form with at least one decimal: 8 gives "8.0", 7.25 "7.25".
QString decimalText(double value);
// One row of a detail page's label and value lists.
QVariantMap detailRow(const QString &label, const QString &value);

// The series part of an episode row's title ("Show - S01E02 - Pilot" gives "Show"), or the title.
QString seriesTitle(const QString &title);
// The episode code of the row's IMDb id ("S01E02", "S01E100"), or the title without one.
QString episodeCode(const Media &media);

// The episode card's status label: none for a ready row or a status the program never writes.
std::optional<QString> episodeStatusBadge(MediaStatus status);

// The icon of a library card's status mark.
QString statusIcon(MediaStatus status);

// The fields a library card binds, with the record itself under "media". Its "status" is the wire
// text of its MediaStatus ("unknown" for any other); the card asks the Theme for its colour.
QVariantMap cardData(const Media &media);
// The fields an episode card binds, with the status as on a library card.
QVariantMap episodeCardData(const Media &media);

// A Media from QML: a Media value (also inside a script value), or a record's fields as the
// backend gives them. Every view handed a record by QML reads it here.
std::optional<Media> fromVariant(const QVariant &value);

} // namespace MediaDisplay
