#pragma once

#include "models/media.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

class PocketBaseClient;

// A failure of the series, season and episode services: the operation's French prefix followed
// by the cause, as the series screens show it.
class SeriesServiceError : public std::runtime_error
{
public:
    SeriesServiceError(const QString &prefix, std::exception_ptr cause);

    const QString &text() const { return m_text; }

private:
    SeriesServiceError(const QString &text);
    QString m_text;
};

namespace SeriesData {

// The text form of what was raised.
QString causeText(std::exception_ptr cause);

// A TMDb image at `size` ("w500") for a path TMDb gave.
QString tmdbImageUrl(const QString &size, const QString &path);

// The series header record, read by id (the backend gives only the caller's own).
QCoro::Task<Media> readSeries(PocketBaseClient &pb, QString seriesId);

// The signed-in user's rows of the series' type whose IMDb id contains `codePart`, by title.
// Every listing is bound to the caller's own records: other users' rows of the same series are
// never theirs to count.
QCoro::Task<QList<QJsonObject>> listRows(PocketBaseClient &pb, QString codePart, QString type);

} // namespace SeriesData
