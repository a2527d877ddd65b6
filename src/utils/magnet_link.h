#pragma once

#include <QString>

#include <optional>

namespace MagnetLink {

// The longest magnet link an addition takes, in characters: far above any real magnet link
// (trackers included), far below what freezes a text field's layout.
constexpr int maxLength = 32768;

// The info hash of a magnet link: its first `xt` value that begins with "urn:btih:", the rest
// of it in lower case. None for a link without one or with an empty rest.
std::optional<QString> infoHash(const QString &magnetLink);

} // namespace MagnetLink
