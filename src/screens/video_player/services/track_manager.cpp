#include "track_manager.h"

#include "screens/video_player/services/player.h"
#include "services/user_preferences_service.h"
#include "utils/app_logger.h"

#include <mpv/client.h>

#include <utility>

namespace {

QList<TrackInfo> rowsOf(const QList<PlayerTrack> &tracks)
{
    QList<TrackInfo> rows;
    rows.reserve(tracks.size());
    for (int i = 0; i < tracks.size(); ++i)
        rows.append(TrackInfo::fromAudioTrack(tracks.at(i), i));
    return rows;
}

void logRows(const QString &kind, const QList<TrackInfo> &rows)
{
    AppLogger::d(QStringLiteral("%1 tracks: %2").arg(kind).arg(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TrackInfo &row = rows.at(i);
        AppLogger::d(QStringLiteral("  %1: %2 (id %3, language %4, index %5)")
                         .arg(i)
                         .arg(row.displayName(), row.id(), row.language().value_or(QStringLiteral("N/A")))
                         .arg(row.index()));
    }
}

bool hasEntry(const QList<PlayerTrack> &entries, const QString &id)
{
    for (const auto &entry : entries)
        if (entry.id == id)
            return true;
    return false;
}

QString lowered(const std::optional<QString> &text)
{
    return text.value_or(QString()).toLower();
}

// The other forms of the settings' languages besides French, which has its own rule: the
// ISO 639-2 codes (bibliographic, terminology) and the English name, as files name them.
struct LanguageForms {
    QLatin1String code;
    QLatin1String bibliographic;
    QLatin1String terminology;
    QLatin1String englishName;
};

constexpr LanguageForms otherForms[] = {
    {QLatin1String("en"), QLatin1String("eng"), QLatin1String("eng"), QLatin1String("english")},
    {QLatin1String("es"), QLatin1String("spa"), QLatin1String("spa"), QLatin1String("spanish")},
    {QLatin1String("de"), QLatin1String("ger"), QLatin1String("deu"), QLatin1String("german")},
    {QLatin1String("it"), QLatin1String("ita"), QLatin1String("ita"), QLatin1String("italian")},
    {QLatin1String("pt"), QLatin1String("por"), QLatin1String("por"), QLatin1String("portuguese")},
    {QLatin1String("ru"), QLatin1String("rus"), QLatin1String("rus"), QLatin1String("russian")},
    {QLatin1String("zh"), QLatin1String("chi"), QLatin1String("zho"), QLatin1String("chinese")},
    {QLatin1String("ja"), QLatin1String("jpn"), QLatin1String("jpn"), QLatin1String("japanese")},
    {QLatin1String("ko"), QLatin1String("kor"), QLatin1String("kor"), QLatin1String("korean")},
    {QLatin1String("ar"), QLatin1String("ara"), QLatin1String("ara"), QLatin1String("arabic")},
};

// Whether `title` (lower case) holds `word` with no letter or digit on either side.
bool holdsWord(const QString &title, QLatin1String word)
{
    for (qsizetype at = title.indexOf(word); at >= 0; at = title.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !title.at(at - 1).isLetterOrNumber())
            && (end == title.size() || !title.at(end).isLetterOrNumber()))
            return true;
    }
    return false;
}

// A language of the settings other than French: its codes or English name as the row's
// language, then its English name in a title, or a code as a word of it ("German", "VO eng").
std::optional<TrackInfo> byOtherForms(const QList<TrackInfo> &rows, const LanguageForms &forms)
{
    for (const auto &row : rows) {
        const QString language = lowered(row.language());
        if (language == forms.bibliographic || language == forms.terminology || language == forms.englishName)
            return row;
    }
    for (const auto &row : rows) {
        const QString title = lowered(row.title());
        if (title.contains(forms.englishName) || holdsWord(title, forms.bibliographic)
            || holdsWord(title, forms.terminology))
            return row;
    }
    return std::nullopt;
}

} // namespace

TrackManager::TrackManager(Player *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
    // The preferred track is chosen as each file opens; an announcement that still finds another
    // track playing (a file opened before this) switches to it.
    if (m_player)
        m_player->setAudioChooser([guard = QPointer(this)](const PlayerTracks &tracks) -> std::optional<QString> {
            return guard ? guard->chooseOnOpen(tracks) : std::nullopt;
        });
}

std::optional<QString> TrackManager::chooseOnOpen(const PlayerTracks &tracks)
{
    const auto candidate
        = preferredAudioTrack(rowsOf(tracks.audio), UserPreferencesService::instance().getPreferredAudioLanguage());
    m_currentAudioTrack = candidate;
    if (!candidate)
        return std::nullopt;
    AppLogger::d(QStringLiteral("choosing the preferred audio track as the file opens: ") + candidate->displayName());
    return candidate->id();
}

void TrackManager::setupTrackListeners(std::function<void()> onTracksChanged)
{
    m_onTracksChanged = std::move(onTracksChanged);
    if (m_listening || !m_player)
        return;
    m_listening = true;
    connect(m_player, &Player::tracksChanged, this, &TrackManager::handleAnnouncement);
    if (!m_player->tracks().audio.isEmpty())
        handleAnnouncement();
}

void TrackManager::handleAnnouncement()
{
    if (!m_player)
        return;
    const PlayerTracks tracks = m_player->tracks();
    m_audioTracks = rowsOf(tracks.audio);
    m_subtitleTracks = rowsOf(tracks.subtitle);
    logRows(QStringLiteral("Audio"), m_audioTracks);
    logRows(QStringLiteral("Subtitle"), m_subtitleTracks);

    // mpv announces the lists again whenever a selection changes; only another set of tracks
    // makes a new automatic choice, so that the user's own pick stays.
    const bool changed = !m_hasTracks || tracks != m_lastTracks;
    m_lastTracks = tracks;
    m_hasTracks = true;
    if (changed)
        autoSelectPreferredAudioTrack();
    if (m_onTracksChanged)
        m_onTracksChanged();
}

std::optional<TrackInfo> TrackManager::preferredAudioTrack(const QList<TrackInfo> &rows, const QString &preference)
{
    const QString preferred = preference.toLower();
    for (const auto &row : rows)
        if (row.language() && row.language()->toLower() == preferred)
            return row;
    if (preferred != QLatin1String("fr")) {
        for (const auto &forms : otherForms)
            if (preferred == forms.code)
                return byOtherForms(rows, forms);
        return std::nullopt;
    }

    for (const auto &row : rows) {
        const QString language = lowered(row.language());
        if (language == QLatin1String("fra") || language == QLatin1String("fre") || language == QLatin1String("french"))
            return row;
    }
    const QString titleWords[] = {QStringLiteral("français"), QStringLiteral("francais"), QStringLiteral("french"),
        QStringLiteral("fra"), QStringLiteral("fre")};
    for (const auto &row : rows) {
        const QString title = lowered(row.title());
        for (const auto &word : titleWords)
            if (title.contains(word))
                return row;
    }
    return std::nullopt;
}

void TrackManager::autoSelectPreferredAudioTrack()
{
    if (m_audioTracks.isEmpty())
        return;
    const auto candidate
        = preferredAudioTrack(m_audioTracks, UserPreferencesService::instance().getPreferredAudioLanguage());
    if (!candidate || (m_currentAudioTrack && m_currentAudioTrack->id() == candidate->id()))
        return;
    AppLogger::d(QStringLiteral("choosing the preferred audio track: ") + candidate->displayName());
    setAudioTrack(*candidate);
}

void TrackManager::setAudioTrack(const TrackInfo &track)
{
    const bool known = m_player && hasEntry(m_player->tracks().audio, track.id());
    const int result = known ? m_player->selectAudioTrack(track.id()) : MPV_ERROR_OPTION_NOT_FOUND;
    if (result < 0) {
        AppLogger::e(QStringLiteral("❌ Failed to set audio track: ") + track.displayName(),
            QString::fromUtf8(mpv_error_string(result)));
        return;
    }
    m_currentAudioTrack = track;
}

void TrackManager::setSubtitleTrack(const std::optional<TrackInfo> &track)
{
    const QString id = track ? track->id() : QStringLiteral("no");
    const bool known = m_player && hasEntry(m_player->tracks().subtitle, id);
    const int result = known ? m_player->selectSubtitleTrack(id) : MPV_ERROR_OPTION_NOT_FOUND;
    if (result < 0) {
        AppLogger::e(QStringLiteral("Failed to set subtitle track: ")
                + (track ? track->displayName() : QStringLiteral("none")),
            QString::fromUtf8(mpv_error_string(result)));
        return;
    }
    m_currentSubtitleTrack = track;
}
