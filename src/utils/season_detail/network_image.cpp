#include "network_image.h"

#include <QUrl>

namespace NetworkImage {

QString address(const std::optional<QString> &source)
{
    if (!source)
        return {};
    const QString text = source->trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return text;
}

} // namespace NetworkImage
