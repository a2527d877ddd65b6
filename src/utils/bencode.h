#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reading of bencoded data (the format of .torrent files) straight into its canonical writing:
// integers without leading zeros or "+", byte strings as they are, dictionaries with their keys in
// ascending order of their text (UTF-16 code units) and a repeated key keeping its last value.
// A dictionary pair whose key is not text (an integer, a list, a dictionary or bytes that are not
// valid UTF-8) is dropped. A list or dictionary may also end with the data.
//
// The reader never reads past the end, nests at most `maxDepth` lists and dictionaries, and works
// in one pass, so crafted or truncated data ends with a failure, never a crash or a hang.
namespace Bencode {

constexpr int maxDepth = 256;

struct Failure {
    QString reason;
    qsizetype offset = 0; // where in the data the reading stopped
};

// The canonical writing of the value stored under "info" in the dictionary that starts the data
// (bytes after that dictionary are ignored). None, with the reason in `failure`, when the data
// holds no readable value, the value is no dictionary or it has no "info".
std::optional<QByteArray> canonicalInfo(QByteArrayView data, Failure *failure = nullptr);

// The bytes of the data that are the canonical writing of its "info" value, when the data writes
// it canonically already (as most files do) and canonicalInfo() would read the data; none
// otherwise. The view points into `data`.
std::optional<QByteArrayView> canonicalInfoInPlace(QByteArrayView data);

// The canonical writing of the first value of the data; none when it cannot be read.
std::optional<QByteArray> canonical(QByteArrayView data, Failure *failure = nullptr);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF), i.e. whether they read as text and write back byte for byte.
bool isUtf8(QByteArrayView bytes);

} // namespace Bencode
