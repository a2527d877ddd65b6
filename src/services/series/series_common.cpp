#include "series_common.h"

#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_client.h"
#include "utils/error_text.h"
#include "utils/tmdb_utils.h"

namespace {

QString joined(const QString &prefix, std::exception_ptr cause)
{
    return prefix + SeriesData::causeText(cause);
}

} // namespace

SeriesServiceError::SeriesServiceError(const QString &prefix, std::exception_ptr cause)
    : SeriesServiceError(joined(prefix, cause))
{
}

SeriesServiceError::SeriesServiceError(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{
}

namespace SeriesData {

QString causeText(std::exception_ptr cause)
{
    return errorText(cause);
}

QString tmdbImageUrl(const QString &size, const QString &path)
{
    return TMDBUtils::imageUrl(size, path);
}

QCoro::Task<Media> readSeries(PocketBaseClient &pb, QString seriesId)
{
    const RecordModel record = co_await pb.collection(QStringLiteral("media")).getOne(seriesId);
    co_return Media::fromJson(record.data());
}

QCoro::Task<QList<QJsonObject>> listRows(PocketBaseClient &pb, QString codePart, QString type)
{
    const QString owner = pb.authStore().model().id();
    if (owner.isEmpty())
        throw std::runtime_error("Utilisateur non connecté");
    ListOptions options;
    options.filter = pbFilter(QStringLiteral("owner = {:owner} && imdb_id ~ {:code} && type = {:type}"),
        {{QStringLiteral("owner"), owner}, {QStringLiteral("code"), pbContainsPattern(codePart)}, {QStringLiteral("type"), type}});
    options.sort = QStringLiteral("title");
    const auto records = co_await pb.collection(QStringLiteral("media")).getFullList(500, options);
    QList<QJsonObject> rows;
    rows.reserve(records.size());
    for (const auto &record : records)
        rows.append(record.data());
    co_return rows;
}

} // namespace SeriesData
