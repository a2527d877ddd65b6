#include "track_info.h"

#include <QRegularExpression>

#include <utility>

namespace {

struct NamedLanguage {
    const char *name; // UTF-8
    const char *code;
};

// In this order: the first name found in a text gives its code. Names match inside words.
constexpr NamedLanguage nameTable[] = {
    {"french", "fr"},
    {"français", "fr"},
    {"francais", "fr"},
    {"fra", "fr"},
    {"fre", "fr"},
    {"english", "en"},
    {"eng", "en"},
    {"spanish", "es"},
    {"español", "es"},
    {"esp", "es"},
    {"spa", "es"},
    {"german", "de"},
    {"deutsch", "de"},
    {"ger", "de"},
    {"deu", "de"},
    {"italian", "it"},
    {"italiano", "it"},
    {"ita", "it"},
    {"portuguese", "pt"},
    {"português", "pt"},
    {"por", "pt"},
    {"chinese", "zh"},
    {"mandarin", "zh"},
    {"chi", "zh"},
    {"zho", "zh"},
    {"japanese", "ja"},
    {"日本語", "ja"},
    {"jpn", "ja"},
    {"korean", "ko"},
    {"한국어", "ko"},
    {"kor", "ko"},
    {"russian", "ru"},
    {"русский", "ru"},
    {"rus", "ru"},
    {"arabic", "ar"},
    {"العربية", "ar"},
    {"ara", "ar"},
};

constexpr const char *validCodes[] = {"en", "fr", "es", "de", "it", "pt", "ru", "zh", "ja", "ko", "ar", "eng", "fra",
    "spa", "ger", "ita", "por", "rus", "chi", "jpn", "kor", "ara", "fre", "deu", "zho", "cmn"};

struct LanguageName {
    const char *code;
    const char *name; // UTF-8
};

constexpr LanguageName displayNames[] = {
    {"en", "English"},
    {"eng", "English"},
    {"fr", "Français"},
    {"fra", "Français"},
    {"fre", "Français"},
    {"es", "Español"},
    {"spa", "Español"},
    {"esp", "Español"},
    {"de", "Deutsch"},
    {"ger", "Deutsch"},
    {"deu", "Deutsch"},
    {"it", "Italiano"},
    {"ita", "Italiano"},
    {"pt", "Português"},
    {"por", "Português"},
    {"ru", "Русский"},
    {"rus", "Русский"},
    {"zh", "中文"},
    {"chi", "中文"},
    {"zho", "中文"},
    {"cmn", "中文 (Mandarin)"},
    {"ja", "日本語"},
    {"jpn", "日本語"},
    {"ko", "한국어"},
    {"kor", "한국어"},
    {"ar", "العربية"},
    {"ara", "العربية"},
};

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

std::optional<QString> extractTitle(
    const std::optional<QString> &rawTitle, const std::optional<QString> &rawLanguage, const QString &id)
{
    if (!isBlank(rawTitle) && *rawTitle != id && !rawTitle->startsWith(QLatin1String("Track"))
        && !rawTitle->startsWith(QLatin1String("Stream")))
        return rawTitle;
    if (!isBlank(rawLanguage))
        return TrackInfo::languageDisplayName(*rawLanguage);
    if (!isBlank(rawTitle)) {
        const auto code = TrackInfo::languageInText(*rawTitle);
        if (code)
            return TrackInfo::languageDisplayName(*code);
    }
    return std::nullopt;
}

std::optional<QString> extractLanguage(
    const std::optional<QString> &rawLanguage, const std::optional<QString> &rawTitle)
{
    if (!isBlank(rawLanguage) && *rawLanguage != QLatin1String("und") && *rawLanguage != QLatin1String("unknown"))
        return rawLanguage;
    if (rawTitle)
        return TrackInfo::languageInText(*rawTitle);
    return std::nullopt;
}

} // namespace

TrackInfo::TrackInfo(QString id, std::optional<QString> title, std::optional<QString> language, int index)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_language(std::move(language))
    , m_index(index)
{
}

TrackInfo TrackInfo::fromAudioTrack(const PlayerTrack &track, int position)
{
    return TrackInfo(track.id, extractTitle(track.title, track.language, track.id),
        extractLanguage(track.language, track.title), position);
}

QString TrackInfo::displayName() const
{
    // The player's own two entries have neither title nor language: they read as they are named,
    // not as two rows of "Unknown" that the user cannot tell apart.
    if (m_id == QLatin1String("auto") || m_id == QLatin1String("no"))
        return m_id;
    if (!isBlank(m_title))
        return *m_title;
    if (!isBlank(m_language))
        return languageDisplayName(*m_language);
    if (m_id.contains(QLatin1String("audio")) || m_id.contains(QLatin1String("video"))
        || m_id.contains(QLatin1String("subtitle"))) {
        QString digits;
        for (const QChar c : m_id)
            if (c.isDigit())
                digits.append(c);
        return QStringLiteral("Track ") + digits;
    }
    return QStringLiteral("Unknown");
}

std::optional<QString> TrackInfo::subtitle() const
{
    if (m_title && m_language && *m_title != *m_language)
        return languageDisplayName(*m_language);
    return std::nullopt;
}

std::optional<QString> TrackInfo::languageInText(const QString &text)
{
    const QString lower = text.toLower();
    for (const auto &entry : nameTable)
        if (lower.contains(QString::fromUtf8(entry.name)))
            return QString::fromLatin1(entry.code);

    static const QRegularExpression shortWord(QStringLiteral("\\b([a-z]{2,3})\\b"));
    auto matches = shortWord.globalMatch(lower);
    while (matches.hasNext()) {
        const QString candidate = matches.next().captured(1);
        if (isValidLanguageCode(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool TrackInfo::isValidLanguageCode(const QString &code)
{
    const QString lower = code.toLower();
    for (const char *valid : validCodes)
        if (lower == QLatin1String(valid))
            return true;
    return false;
}

QString TrackInfo::languageDisplayName(const QString &code)
{
    const QString lower = code.toLower();
    for (const auto &entry : displayNames)
        if (lower == QLatin1String(entry.code))
            return QString::fromUtf8(entry.name);
    return code.toUpper();
}
