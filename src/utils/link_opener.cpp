#include "link_opener.h"

#include "utils/logging.h"

#include <QDesktopServices>

ZERLITH_LOGGER(lcLinks, "links")

namespace LinkOpener {

bool openIfPossible(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCDebug(lcLinks).noquote() << "the system cannot open a link to" << url.host();
    return opened;
}

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"));
}

bool openWebLink(const QUrl &url)
{
    if (!isWebLink(url)) {
        // The link itself is not printed: it is outside input.
        qCWarning(lcLinks).noquote() << "refused to open a link that is not a web address (scheme"
                                     << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme().left(32))
                                     << ")";
        return false;
    }
    return openIfPossible(url);
}

} // namespace LinkOpener
