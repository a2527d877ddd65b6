#include "locale_utils.h"

#include "app_localizations.h"

#include <QLocale>

#include <array>
#include <utility>

namespace LocaleUtils {

namespace {

// The two-letter language subtags the registry marks deprecated with a Preferred-Value. "sh" is
// deprecated without a single preferred value and stays as it is.
constexpr std::array<std::pair<char16_t const *, char16_t const *>, 5> deprecatedSubtags{{
    {u"in", u"id"},
    {u"iw", u"he"},
    {u"ji", u"yi"},
    {u"jw", u"jv"},
    {u"mo", u"ro"},
}};

} // namespace

QString canonicalLanguageCode(const QString &code)
{
    // The language subtag ends at the first separator of a BCP 47 tag ("-"), a Qt or POSIX
    // locale name ("_"), a POSIX codeset (".") or modifier ("@").
    const QString trimmed = code.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !QStringView(u"-_.@").contains(trimmed.at(end)))
        ++end;
    const QString language = trimmed.left(end).toLower();

    for (const auto &[deprecated, preferred] : deprecatedSubtags) {
        if (language == QStringView(deprecated))
            return QString::fromUtf16(preferred);
    }
    return language;
}

QString systemChoice(const QStringList &uiLanguages)
{
    for (const QString &name : uiLanguages) {
        const QString language = canonicalLanguageCode(name);
        if (AppLocalizations::isSupported(language))
            return language;
    }
    return QStringLiteral("en");
}

QString systemChoice()
{
    return systemChoice(QLocale::system().uiLanguages());
}

} // namespace LocaleUtils
