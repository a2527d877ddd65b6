#include "tmdb_images.h"

#include "utils/tmdb_utils.h"

#include <QJsonArray>

#include <algorithm>

namespace {

QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

void checkInteger(const QJsonObject &json, const QString &key)
{
    if (!json.contains(key) || json.value(key).isNull())
        return;
    const QVariant value = json.value(key).toVariant();
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        throw TMDbImagesError("an image size that is not an integer");
}

QList<TMDbImage> listOf(const QJsonObject &json, const QString &key)
{
    QList<TMDbImage> images;
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return images;
    const auto array = value.toArray();
    for (const auto &entry : array) {
        if (!entry.isObject())
            throw TMDbImagesError("an image entry that is not an object");
        images.append(TMDbImage::fromJson(entry.toObject()));
    }
    return images;
}

double voteOf(const TMDbImage &image)
{
    return image.voteAverage.value_or(0.0);
}

bool isLanguageFreeOrEnglish(const TMDbImage &image)
{
    return !image.iso6391 || *image.iso6391 == QLatin1String("en");
}

// The first image of `candidates` after a stable sort: preferred group first, then by vote.
template<typename Preferred>
std::optional<QString> bestOf(QList<TMDbImage> candidates, Preferred preferred)
{
    if (candidates.isEmpty())
        return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(), [&](const TMDbImage &a, const TMDbImage &b) {
        const bool pa = preferred(a);
        const bool pb = preferred(b);
        if (pa != pb)
            return pa;
        return voteOf(a) > voteOf(b);
    });
    return TMDBUtils::imageUrl(QStringLiteral("original"), candidates.first().filePath);
}

} // namespace

TMDbImage TMDbImage::fromJson(const QJsonObject &json)
{
    TMDbImage image;
    image.filePath = textOf(json.value(QStringLiteral("file_path")));
    const QJsonValue language = json.value(QStringLiteral("iso_639_1"));
    if (language.isString())
        image.iso6391 = language.toString();
    else if (!language.isNull() && !language.isUndefined())
        throw TMDbImagesError("an image language that is not a text");
    const QJsonValue vote = json.value(QStringLiteral("vote_average"));
    if (vote.isDouble())
        image.voteAverage = vote.toDouble();
    else if (!vote.isNull() && !vote.isUndefined())
        throw TMDbImagesError("an image vote that is not a number");
    checkInteger(json, QStringLiteral("width"));
    checkInteger(json, QStringLiteral("height"));
    return image;
}

TMDbImages TMDbImages::fromJson(const QJsonObject &json)
{
    TMDbImages images;
    images.backdrops = listOf(json, QStringLiteral("backdrops"));
    images.posters = listOf(json, QStringLiteral("posters"));
    images.logos = listOf(json, QStringLiteral("logos"));
    return images;
}

std::optional<QString> TMDbImages::bestPosterUrl() const
{
    return bestOf(posters, isLanguageFreeOrEnglish);
}

std::optional<QString> TMDbImages::bestLogoUrl() const
{
    QList<TMDbImage> candidates;
    std::copy_if(logos.cbegin(), logos.cend(), std::back_inserter(candidates), isLanguageFreeOrEnglish);
    if (candidates.isEmpty())
        candidates = logos;
    return bestOf(candidates, [](const TMDbImage &) { return true; });
}

std::optional<QString> TMDbImages::bestBackgroundUrl() const
{
    return bestOf(backdrops, [](const TMDbImage &image) { return !image.iso6391.has_value(); });
}
