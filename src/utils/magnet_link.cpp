#include "magnet_link.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace MagnetLink {

std::optional<QString> infoHash(const QString &magnetLink)
{
    const QUrl link(magnetLink);
    if (!link.isValid() || !link.hasQuery())
        return std::nullopt;
    static const QString prefix = QStringLiteral("urn:btih:");
    const QStringList values = QUrlQuery(link).allQueryItemValues(QStringLiteral("xt"), QUrl::FullyDecoded);
    for (const QString &value : values) {
        if (value.startsWith(prefix) && value.size() > prefix.size())
            return value.mid(prefix.size()).toLower();
    }
    return std::nullopt;
}

} // namespace MagnetLink
