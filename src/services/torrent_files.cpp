#include "torrent_files.h"

#include "utils/bencode.h"

#include <QRegularExpression>

namespace TorrentFiles {

namespace {

struct NamePattern {
    QRegularExpression expression;
    bool seasonInName; // false: the name gives only the episode, of season 1
};

const QList<NamePattern> &namePatterns()
{
    const auto options = QRegularExpression::CaseInsensitiveOption;
    static const QList<NamePattern> patterns{
        {QRegularExpression(QStringLiteral("[Ss]([0-9]{1,2})[Ee]([0-9]{1,2})"), options), true},
        // Standing alone: "1920x1080" holds "20x10" but is a resolution.
        {QRegularExpression(QStringLiteral("(?<![0-9])([0-9]{1,2})x([0-9]{1,2})(?![0-9])"), options), true},
        {QRegularExpression(QStringLiteral("[Ss]([0-9]{1,2})\\.?[Ee]([0-9]{1,2})"), options), true},
        {QRegularExpression(QStringLiteral("Season\\s*([0-9]{1,2})\\s*Episode\\s*([0-9]{1,2})"), options), true},
        {QRegularExpression(QStringLiteral("[Ss]aison\\s*([0-9]{1,2})\\s*[Ee]pisode\\s*([0-9]{1,2})"), options), true},
        {QRegularExpression(QStringLiteral("([0-9]{1,2})"), options), false},
    };
    return patterns;
}

// "S01", "Season 1", "Saison 01" standing on their own: the season of a pack, not an episode.
const QRegularExpression &seasonMarker()
{
    static const QRegularExpression marker(
        QStringLiteral("(?<![A-Za-z0-9])(?:S|Season|Saison)[ ._-]?[0-9]{1,2}(?![0-9])"),
        QRegularExpression::CaseInsensitiveOption);
    return marker;
}

// A picture size in a release name ("1920x1080", "720p", "1080i"): its digits are no episode.
const QRegularExpression &resolution()
{
    static const QRegularExpression form(
        QStringLiteral("(?<![0-9])[0-9]{3,4}(?:x[0-9]{3,4}(?![0-9])|[pi](?![A-Za-z]))"),
        QRegularExpression::CaseInsensitiveOption);
    return form;
}

// Extras of a release: a movie streams the film, not these, when it has the choice.
bool isExtra(const QString &fileName)
{
    static const QRegularExpression word(
        QStringLiteral("(?<![A-Za-z])(?:featurettes?|trailers?|extras|bonus)(?![A-Za-z])"),
        QRegularExpression::CaseInsensitiveOption);
    return word.match(fileName).hasMatch();
}

const QRegularExpression &sampleWord()
{
    static const QRegularExpression word(
        QStringLiteral("(?<![A-Za-z])sample(?![A-Za-z])"), QRegularExpression::CaseInsensitiveOption);
    return word;
}

// A walk through bencoded data as Bencode::canonicalInfo() writes it. It checks every step all
// the same, so that no data can make it read past the end.
class BencodeWalk
{
public:
    explicit BencodeWalk(QByteArrayView data)
        : m_data(data)
    {
    }

    bool failed() const { return m_failed; }
    bool at(char kind) const { return !m_failed && m_at < m_data.size() && m_data[m_at] == kind; }
    bool atEnd() const { return m_failed || m_at >= m_data.size() || m_data[m_at] == 'e'; }
    void enter() { ++m_at; } // past the "l" or "d" of a list or dictionary
    void leave() { at('e') ? void(++m_at) : fail(); }

    QByteArrayView string()
    {
        const qsizetype colon = m_failed ? -1 : m_data.indexOf(':', m_at);
        bool ok = false;
        const qsizetype length = colon < 0 ? -1 : m_data.sliced(m_at, colon - m_at).toLongLong(&ok);
        if (!ok || length < 0 || length > m_data.size() - colon - 1) {
            fail();
            return {};
        }
        m_at = colon + 1 + length;
        return m_data.sliced(colon + 1, length);
    }

    qint64 integer()
    {
        const qsizetype end = at('i') ? m_data.indexOf('e', m_at) : -1;
        bool ok = false;
        const qint64 value = end < 0 ? 0 : m_data.sliced(m_at + 1, end - m_at - 1).toLongLong(&ok);
        if (!ok) {
            fail();
            return 0;
        }
        m_at = end + 1;
        return value;
    }

    void skip()
    {
        if (at('i')) {
            const qsizetype end = m_data.indexOf('e', m_at);
            end < 0 ? fail() : void(m_at = end + 1);
        } else if (at('l') || at('d')) {
            enter();
            while (!atEnd())
                skip();
            leave();
        } else {
            string();
        }
    }

private:
    void fail() { m_failed = true; }

    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// The last part of the "path" list of a file of a multi-file torrent.
QString lastPathPart(BencodeWalk &walk)
{
    QString last;
    walk.enter();
    while (!walk.atEnd())
        last = QString::fromUtf8(walk.string());
    walk.leave();
    return last;
}

// The files a .torrent holds, each with its name and length and no link, in its order; none when
// the bytes hold no readable torrent.
std::optional<QList<UnifiedFile>> filesOf(QByteArrayView torrent)
{
    const auto info = Bencode::canonicalInfo(torrent);
    if (!info || !info->startsWith('d'))
        return std::nullopt;
    BencodeWalk walk(*info);
    UnifiedFile single;
    QList<UnifiedFile> files;
    walk.enter();
    while (!walk.atEnd()) {
        const QByteArrayView key = walk.string();
        if (key == "name" && !walk.at('l') && !walk.at('d') && !walk.at('i')) {
            single.filename = QString::fromUtf8(walk.string());
        } else if (key == "length" && walk.at('i')) {
            single.size = walk.integer();
        } else if (key == "files" && walk.at('l')) {
            walk.enter();
            while (!walk.atEnd() && walk.at('d')) {
                UnifiedFile file;
                walk.enter();
                while (!walk.atEnd()) {
                    const QByteArrayView field = walk.string();
                    if (field == "path" && walk.at('l'))
                        file.filename = lastPathPart(walk);
                    else if (field == "length" && walk.at('i'))
                        file.size = walk.integer();
                    else
                        walk.skip();
                }
                walk.leave();
                files.append(file);
            }
            walk.leave();
        } else {
            walk.skip();
        }
    }
    walk.leave();
    if (walk.failed())
        return std::nullopt;
    // A torrent of one file names it by its "name".
    if (files.isEmpty() && !single.filename.isEmpty())
        files.append(single);
    return files;
}

} // namespace

bool isVideoFile(const QString &fileName)
{
    const QString name = fileName.toLower();
    const char *const extensions[] = {".mkv", ".mp4", ".avi", ".mov", ".m4v", ".ts", ".m2ts", ".wmv", ".webm",
        ".mpg", ".mpeg", ".flv", ".ogv"};
    for (const char *extension : extensions)
        if (name.endsWith(QLatin1String(extension)))
            return true;
    return false;
}

bool isSample(const QString &fileName)
{
    return sampleWord().match(fileName).hasMatch();
}

std::optional<EpisodeNumbers> findEpisodeNumbers(const QString &fileName)
{
    for (const auto &pattern : namePatterns()) {
        if (!pattern.seasonInName) {
            // The lone number must stand outside a season marker, or "S01" would be episode 1,
            // and outside a picture size, or "1080p" would be episode 10.
            QString rest = fileName;
            rest.replace(seasonMarker(), QStringLiteral(" "));
            rest.replace(resolution(), QStringLiteral(" "));
            const auto match = pattern.expression.match(rest);
            if (!match.hasMatch())
                return std::nullopt;
            return EpisodeNumbers{1, match.captured(1).toInt()};
        }
        const auto match = pattern.expression.match(fileName);
        if (match.hasMatch())
            return EpisodeNumbers{match.captured(1).toInt(), match.captured(2).toInt()};
    }
    return std::nullopt;
}

bool hasEpisodeCode(const QString &fileName)
{
    for (const auto &pattern : namePatterns())
        if (pattern.seasonInName && pattern.expression.match(fileName).hasMatch())
            return true;
    return false;
}

// The one video of a torrent that holds a single one, unless its name says it is some episode:
// a torrent of one episode need not name it.
static std::optional<UnifiedFile> onlyVideo(const QList<UnifiedFile> &files)
{
    std::optional<UnifiedFile> only;
    for (const auto &file : files) {
        if (file.link.isEmpty() || !isVideoFile(file.filename) || isSample(file.filename))
            continue;
        if (only)
            return std::nullopt;
        only = file;
    }
    if (only && hasEpisodeCode(only->filename))
        return std::nullopt;
    return only;
}

std::optional<UnifiedFile> chooseFile(const QList<UnifiedFile> &files, const std::optional<EpisodeCode> &episode)
{
    std::optional<UnifiedFile> chosen;
    for (const auto &file : files) {
        if (file.link.isEmpty() || !isVideoFile(file.filename) || isSample(file.filename))
            continue;
        if (episode && !fitsRecord(file.filename, episode))
            continue;
        // The release over its extras, then the larger file; the first of equals.
        const bool better = !chosen || (isExtra(chosen->filename) && !isExtra(file.filename))
            || (isExtra(chosen->filename) == isExtra(file.filename) && file.size > chosen->size);
        if (better)
            chosen = file;
    }
    if (!chosen && episode)
        chosen = onlyVideo(files);
    return chosen;
}

bool fitsRecord(const QString &fileName, const std::optional<EpisodeCode> &episode)
{
    if (!isVideoFile(fileName) || isSample(fileName))
        return false;
    if (!episode)
        return !hasEpisodeCode(fileName);
    const auto numbers = findEpisodeNumbers(fileName);
    return numbers && numbers->season == episode->season && numbers->episode == episode->episode;
}

std::optional<QString> fileToStreamOf(QByteArrayView torrent, const std::optional<EpisodeCode> &episode)
{
    auto files = filesOf(torrent);
    if (!files)
        return std::nullopt;
    // chooseFile() passes over a job's files that have no link; every file of the torrent counts.
    for (auto &file : *files)
        file.link = file.filename;
    const auto chosen = chooseFile(*files, episode);
    if (!chosen)
        return std::nullopt;
    return chosen->filename;
}

} // namespace TorrentFiles
