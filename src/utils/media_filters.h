#pragma once

#include <QString>

// The library list's filter and sort state.
struct MediaFilters {
    QString type; // "" for every type, else "movie", "serie" or "anime"
    bool favoritesOnly = false;
    bool watchlistOnly = false;
    bool watchedOnly = false;
    QString sortBy = QStringLiteral("-created");

    void clear() { *this = MediaFilters(); }
    // The sort key does not count.
    bool hasActiveFilters() const { return !type.isEmpty() || favoritesOnly || watchlistOnly || watchedOnly; }
};
