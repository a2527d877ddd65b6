#include "logging.h"

namespace Logging {

bool isReleaseBuild()
{
#ifdef ZERLITH_RELEASE_BUILD
    return true;
#else
    return false;
#endif
}

void setSilent(bool silent)
{
    // The program's own categories, and what its views write with console.log and the like.
    const QString rules = QStringLiteral("zerlith.*=%1\nqml=%1\njs=%1");
    QLoggingCategory::setFilterRules(rules.arg(silent ? QStringLiteral("false") : QStringLiteral("true")));
}

void install()
{
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} "
                                      "%{if-debug}DEBUG%{endif}%{if-info}INFO %{endif}%{if-warning}WARN %{endif}"
                                      "%{if-critical}ERROR%{endif}%{if-fatal}FATAL%{endif} "
                                      "[%{category}] %{message}"));
    setSilent(isReleaseBuild());
}

} // namespace Logging
