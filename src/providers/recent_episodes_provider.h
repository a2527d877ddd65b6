#pragma once

#include "models/media.h"
#include "state/provider_container.h"

#include <QList>

using RecentEpisodesHolder = FutureHolder<QList<Media>>;

// The signed-in user's newest episode rows of series and of anime (at most
// RecentEpisodes::limit each, newest first, with TMDb artwork), read once per signed-in user.
// A failed read gives an empty list.
extern const Provider<RecentEpisodesHolder> recentSeriesEpisodesProvider;
extern const Provider<RecentEpisodesHolder> recentAnimeEpisodesProvider;

namespace RecentEpisodes {
inline constexpr int limit = 20;
}
