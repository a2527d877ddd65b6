#include "episode_code.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &pattern(EpisodeCode::Start start)
{
    // ASCII digits only: QRegularExpression's \d would also take other scripts' digits.
    static const QRegularExpression afterDash(QStringLiteral("-S([0-9]{2,})E([0-9]{2,})"));
    static const QRegularExpression anywhere(QStringLiteral("S([0-9]{2,})E([0-9]{2,})"));
    return start == EpisodeCode::Start::AfterDash ? afterDash : anywhere;
}

} // namespace

std::optional<EpisodeCode> EpisodeCode::find(QStringView text, Start start)
{
    // Most texts hold no code: the pattern's fixed part is looked for first, much faster.
    if (!text.contains(start == Start::AfterDash ? QStringView(u"-S") : QStringView(u"S")))
        return std::nullopt;
    const auto match = pattern(start).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool seasonOk = false;
    bool episodeOk = false;
    EpisodeCode code{
        match.capturedView(1).toInt(&seasonOk), match.capturedView(2).toInt(&episodeOk), match.capturedStart()};
    // A number too long for an int is no number of ours.
    if (!seasonOk || !episodeOk)
        return std::nullopt;
    return code;
}

QString EpisodeCode::format(int season, int episode)
{
    return QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}
