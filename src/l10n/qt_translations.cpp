#include "qt_translations.h"

#include "locale_utils.h"
#include "utils/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

#include <algorithm>

ZERLITH_LOGGER(lcQtTranslations, "l10n")

namespace {

struct Installed {
    QList<QPointer<QTranslator>> translators;
    QString language = QStringLiteral("en");
};

Installed &installed()
{
    static Installed state;
    return state;
}

void removeAll()
{
    Installed &state = installed();
    for (const QPointer<QTranslator> &translator : std::as_const(state.translators)) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    state.translators.clear();
    state.language = QStringLiteral("en");
}

// Loads and installs `name`_`language`.qm from `directory`; the translator belongs to the
// application, so it goes with it.
bool install(const QString &directory, const QString &name, const QString &language, bool required)
{
    const QString path = QDir(directory).filePath(name + u'_' + language + QStringLiteral(".qm"));
    if (!QFileInfo::exists(path)) {
        if (required)
            qCWarning(lcQtTranslations) << "Qt catalogue missing:" << path;
        else
            qCInfo(lcQtTranslations) << "Qt catalogue missing:" << path;
        return false;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator)) {
        qCWarning(lcQtTranslations) << "Qt catalogue not usable:" << path;
        delete translator;
        return false;
    }
    installed().translators.append(translator);
    return true;
}

} // namespace

bool QtTranslations::setLanguage(const QString &languageCode)
{
    return setLanguage(languageCode, translationsDirectory());
}

bool QtTranslations::setLanguage(const QString &languageCode, const QString &directory)
{
    if (!QCoreApplication::instance()) {
        qCWarning(lcQtTranslations) << "No application to install Qt's catalogues on";
        return false;
    }

    removeAll();
    const QString language = LocaleUtils::canonicalLanguageCode(languageCode);
    if (language.isEmpty() || language == u"en")
        return true;

    if (!install(directory, QStringLiteral("qtbase"), language, true))
        return false;
    install(directory, QStringLiteral("qtdeclarative"), language, false);
    installed().language = language;
    qCInfo(lcQtTranslations) << "Qt's texts now in" << language;
    return true;
}

QString QtTranslations::language()
{
    // The application may have gone, and its translators with it.
    const Installed &state = installed();
    const bool live = std::any_of(state.translators.cbegin(), state.translators.cend(),
        [](const QPointer<QTranslator> &translator) { return !translator.isNull(); });
    return live ? state.language : QStringLiteral("en");
}

QString QtTranslations::translationsDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
