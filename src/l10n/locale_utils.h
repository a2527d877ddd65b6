#pragma once

#include <QString>
#include <QStringList>

namespace LocaleUtils {

// The language subtag of a locale name ("fr-CA", "fr_FR", "en-US.UTF-8", "IW") in canonical
// form: lower case, and a subtag that the IANA Language Subtag Registry deprecates in favour of
// a single preferred value replaced by it ("iw" gives "he"). A name with no language subtag
// gives an empty string.
QString canonicalLanguageCode(const QString &code);

// The user interface language to start with: the first of `uiLanguages` (most preferred first,
// as QLocale::uiLanguages() orders them) whose language the program is written in, else "en".
QString systemChoice(const QStringList &uiLanguages);
// The same for the system's preferred languages (QLocale::system().uiLanguages()).
QString systemChoice();

} // namespace LocaleUtils
