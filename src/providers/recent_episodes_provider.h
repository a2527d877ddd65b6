#pragma once

#include "artwork_pass.h"
#include "models/media.h"
#include "state/provider_container.h"

#include <QList>

// The signed-in user's newest episode rows of one type (at most RecentEpisodes::limit, newest
// first, with TMDb artwork), read once per signed-in user: loading, then the rows as soon as they
// are read, then again as their artwork arrives. A failed read gives an empty list.
class RecentEpisodesHolder : public StateNotifier<AsyncValue<QList<Media>>>
{
    Q_OBJECT

public:
    RecentEpisodesHolder(ProviderRef ref, QString type);

private:
    QCoro::Task<void> load();

    QString m_type;
    QList<Media> m_rows;
    ArtworkPass m_artwork;
};

extern const Provider<RecentEpisodesHolder> recentSeriesEpisodesProvider;
extern const Provider<RecentEpisodesHolder> recentAnimeEpisodesProvider;

namespace RecentEpisodes {
inline constexpr int limit = 20;
}
