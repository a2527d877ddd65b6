#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The season and episode code of an episode row's IMDb id ("tt0944947-S01E05"): "S", the season
// number, "E", the episode number, each written with at least two digits. A number is read with
// all of its digits, so "E100" is episode 100 and never episode 10.
struct EpisodeCode {
    int season = 0;
    int episode = 0;
    // Where the code begins in the text it was found in (its "-" for Start::AfterDash).
    qsizetype position = 0;

    // Where the code must begin: after "-" (the form the library writes after the series' id), or
    // at any "S".
    enum class Start { AfterDash, Anywhere };

    // The first code in `text`, or none.
    static std::optional<EpisodeCode> find(QStringView text, Start start = Start::AfterDash);

    // "S01E05", "S01E100": both numbers padded to two digits.
    static QString format(int season, int episode);
    QString text() const { return format(season, episode); }

    // The same season and episode, wherever they were found.
    bool operator==(const EpisodeCode &other) const { return season == other.season && episode == other.episode; }
};
