#include "path_text.h"

#include <algorithm>

namespace PathText {

QString lastSegment(const QString &path)
{
    const auto cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace PathText
