#pragma once

#include <QString>

#include <optional>

namespace MagnetLink {

// The info hash of a magnet link: its first `xt` value that begins with "urn:btih:", the rest
// of it in lower case. None for a link without one or with an empty rest.
std::optional<QString> infoHash(const QString &magnetLink);

} // namespace MagnetLink
