#pragma once

#include <QString>

#include <optional>

// The address of a picture shown as a network image: only an http(s) address is fetched; anything
// else (a stored file's bare name, another scheme, nothing) gives "" and the drawn placeholder.
namespace NetworkImage {

QString address(const std::optional<QString> &source);

} // namespace NetworkImage
