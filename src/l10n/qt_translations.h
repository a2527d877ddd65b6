#pragma once

#include <QString>

// Qt's own texts (those of the standard controls and dialogs) in the program's language: Qt's
// catalogues qtbase_<language>.qm and, when present, qtdeclarative_<language>.qm, installed on
// the application. English, Qt's own language, needs none. A catalogue that is missing is
// logged and left out. Needs a QCoreApplication.
class QtTranslations
{
public:
    // Removes the catalogues of an earlier call and installs those of `languageCode` ("fr",
    // "fr-CA") from Qt's translations folder. True when Qt's texts are now in that language:
    // English, or a language whose qtbase catalogue was found.
    static bool setLanguage(const QString &languageCode);
    // The same, from `directory` instead.
    static bool setLanguage(const QString &languageCode, const QString &directory);

    // The canonical code of the language installed, "en" when none is.
    static QString language();

    // Where Qt's catalogues are (QLibraryInfo::TranslationsPath).
    static QString translationsDirectory();
};
