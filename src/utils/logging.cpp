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
    QLoggingCategory::setFilterRules(silent ? QStringLiteral("zerlith.*=false") : QStringLiteral("zerlith.*=true"));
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
