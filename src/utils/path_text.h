#pragma once

#include <QString>

// Paths as text, for the names shown and sent of a picked file.
namespace PathText {

// The part of a path after its last "/" or "\" (the whole path without either).
QString lastSegment(const QString &path);

} // namespace PathText
