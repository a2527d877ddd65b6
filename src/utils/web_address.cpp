#include "web_address.h"

namespace WebAddress {

bool isHttp(const QString &text, Qt::CaseSensitivity schemeCase)
{
    return text.startsWith(QLatin1String("http://"), schemeCase)
        || text.startsWith(QLatin1String("https://"), schemeCase);
}

} // namespace WebAddress
