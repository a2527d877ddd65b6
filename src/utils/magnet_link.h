#pragma once

#include <QString>

#include <optional>

namespace MagnetLink {

// The longest magnet link an addition takes, in characters: far above any real magnet link
// (trackers included), far below what freezes a text field's layout.
constexpr int maxLength = 32768;

// The info hash of a magnet link, as 40 lower-case hex digits. The link begins with "magnet:?"
// (nothing before it, not even a blank); its first `xt` value that begins with "urn:btih:" holds
// the hash, in one of its two written forms: 40 hex digits, or 32 base32 characters (RFC 4648,
// A-Z and 2-7, in either case), which are decoded to the same 20 bytes. None for anything else:
// no such `xt`, a rest of another length, a character outside the form's alphabet.
std::optional<QString> infoHash(const QString &magnetLink);

// What the add screens say of a magnet link that infoHash refuses.
QString invalidLinkText();

} // namespace MagnetLink
