#pragma once

#include "models/season.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class PocketBaseClient;

// The seasons of a series, derived from its episode rows of `media`, and the creation of
// `seasons` records. Holds nothing between calls; failures are raised as SeriesServiceError.
class SeasonService
{
public:
    explicit SeasonService(PocketBaseClient &pb);

    QCoro::Task<QList<Season>> getSeasonsBySeries(QString seriesId);

    struct NewSeason {
        std::optional<QString> overview{};
        int seasonNumber = 0;
        QString seriesId{};
        QString title{};
        std::optional<QString> tmdbId{};
        std::optional<QString> year{};
    };
    QCoro::Task<Season> createSeason(NewSeason season);

private:
    PocketBaseClient *m_pb;
};
