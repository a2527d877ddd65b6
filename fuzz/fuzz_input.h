#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

// What every target shares: the input as Qt bytes, its reading as a JSON object, and a quiet
// program (its debug lines would only slow the runs down).
namespace FuzzInput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline std::optional<QJsonObject> jsonObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The first line (without its end) and the rest.
inline std::pair<QByteArray, QByteArray> splitFirstLine(const QByteArray &bytes)
{
    const auto end = bytes.indexOf('\n');
    if (end < 0)
        return {QByteArray(), bytes};
    return {bytes.left(end), bytes.mid(end + 1)};
}

inline void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zerlith.*=false"));
}

// A broken promise of a reader: stops the run so the input is kept.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                             \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (false)

} // namespace FuzzInput

#define FUZZ_TARGET                                                                                                    \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        FuzzInput::quiet();                                                                                            \
        return 0;                                                                                                      \
    }                                                                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
