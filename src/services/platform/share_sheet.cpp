#include "share_sheet.h"

#include <QDesktopServices>
#include <QUrl>

bool ShareSheet::share(const QString &text, const QString &subject)
{
    // Each text percent-encoded whole, so that "&", "=", "+" and line breaks stay text.
    const QString query = QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject))
        + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(query, QUrl::StrictMode);
    return QDesktopServices::openUrl(url);
}
