#include "bencode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Bencode {

namespace {

struct ReadError {
    const char *reason;
    qsizetype offset;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The UTF-16 code units of well-formed UTF-8, one after the other.
class Utf16Units
{
public:
    explicit Utf16Units(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool next(char16_t &unit)
    {
        if (m_low) {
            unit = m_low;
            m_low = 0;
            return true;
        }
        if (m_at >= m_bytes.size())
            return false;
        const auto lead = static_cast<unsigned char>(m_bytes[m_at]);
        int length = 1;
        char32_t point = lead;
        if (lead >= 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            point = lead & 0x1F;
        }
        for (int i = 1; i < length; ++i)
            point = (point << 6) | (static_cast<unsigned char>(m_bytes[m_at + i]) & 0x3F);
        m_at += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            unit = char16_t(0xD800 + (point >> 10));
            m_low = char16_t(0xDC00 + (point & 0x3FF));
        } else {
            unit = char16_t(point);
        }
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    char16_t m_low = 0;
};

// Orders two keys (well-formed UTF-8) as their texts compare code unit by code unit.
int compareKeys(QByteArrayView a, QByteArrayView b)
{
    Utf16Units left(a);
    Utf16Units right(b);
    for (;;) {
        char16_t l = 0;
        char16_t r = 0;
        const bool hasLeft = left.next(l);
        const bool hasRight = right.next(r);
        if (!hasLeft || !hasRight)
            return int(hasLeft) - int(hasRight);
        if (l != r)
            return l < r ? -1 : 1;
    }
}

class Reader
{
public:
    explicit Reader(QByteArrayView data)
        : m_data(data)
    {
    }

    // A text key of a dictionary: where its bytes lie in the data, and where its value's
    // writing lies in the dictionary's buffer.
    struct Entry {
        qsizetype keyOffset;
        qsizetype keyLength;
        qsizetype valueOffset;
        qsizetype valueLength;
    };

    bool atEnd() const { return m_at >= m_data.size(); }
    char peek() const { return m_data[m_at]; }
    void skip() { ++m_at; }

    // Appends the canonical writing of the value at the read position. `depth` counts the lists
    // and dictionaries around it.
    void value(QByteArray &out, int depth)
    {
        if (atEnd())
            fail("the data ends where a value is due");
        const char kind = peek();
        if (kind == 'i') {
            skip();
            const qint64 number = integer();
            out += 'i';
            out += QByteArray::number(number);
            out += 'e';
        } else if (isDigit(kind)) {
            const QByteArrayView bytes = string();
            out += QByteArray::number(bytes.size());
            out += ':';
            out += bytes;
        } else if (kind == 'l' || kind == 'd') {
            if (depth >= maxDepth)
                fail("the values are nested too deeply");
            skip();
            if (kind == 'l') {
                out += 'l';
                while (!atEnd() && peek() != 'e')
                    value(out, depth + 1);
                if (!atEnd())
                    skip();
                out += 'e';
            } else {
                QByteArray values;
                auto read = entries(values, depth + 1);
                writeDictionary(out, values, read);
            }
        } else {
            fail("an unexpected byte where a value is due");
        }
    }

    // Reads the pairs of a dictionary whose "d" was read, up to its "e" or the end of the data.
    // The values' writings go into `values`; pairs without a text key are dropped.
    std::vector<Entry> entries(QByteArray &values, int depth)
    {
        std::vector<Entry> read;
        while (!atEnd() && peek() != 'e') {
            qsizetype keyOffset = 0;
            qsizetype keyLength = 0;
            bool textKey = false;
            if (isDigit(peek())) {
                const QByteArrayView key = string();
                keyOffset = key.data() - m_data.data();
                keyLength = key.size();
                textKey = isUtf8(key);
            } else {
                QByteArray ignored;
                value(ignored, depth);
            }
            const qsizetype valueOffset = values.size();
            value(values, depth);
            if (textKey)
                read.push_back(Entry{keyOffset, keyLength, valueOffset, values.size() - valueOffset});
            else
                values.truncate(valueOffset);
        }
        if (!atEnd())
            skip();
        return read;
    }

    // Sorts the entries by key; of a repeated key the last value stays.
    void order(std::vector<Entry> &entries) const
    {
        std::stable_sort(entries.begin(), entries.end(),
            [this](const Entry &a, const Entry &b) { return compareKeys(key(a), key(b)) < 0; });
        std::vector<Entry> kept;
        kept.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i + 1 < entries.size() && compareKeys(key(entries[i]), key(entries[i + 1])) == 0)
                continue;
            kept.push_back(entries[i]);
        }
        entries.swap(kept);
    }

    void writeDictionary(QByteArray &out, const QByteArray &values, std::vector<Entry> &entries) const
    {
        order(entries);
        out += 'd';
        for (const Entry &entry : entries) {
            out += QByteArray::number(entry.keyLength);
            out += ':';
            out += key(entry);
            out += QByteArrayView(values).sliced(entry.valueOffset, entry.valueLength);
        }
        out += 'e';
    }

    QByteArrayView key(const Entry &entry) const { return m_data.sliced(entry.keyOffset, entry.keyLength); }

    qsizetype position() const { return m_at; }
    QByteArrayView data() const { return m_data; }

    // Moves past the value at the read position as value() reads it (failing where it fails),
    // without writing anything. Gives whether the value is written canonically already.
    bool pass(int depth)
    {
        if (atEnd())
            fail("the data ends where a value is due");
        const char kind = peek();
        const qsizetype start = m_at;
        if (kind == 'i') {
            skip();
            const qint64 number = integer();
            return m_data.sliced(start + 1, m_at - start - 2) == QByteArray::number(number);
        }
        if (isDigit(kind)) {
            const QByteArrayView bytes = string();
            return canonicalLength(start, bytes);
        }
        if (kind != 'l' && kind != 'd')
            fail("an unexpected byte where a value is due");
        if (depth >= maxDepth)
            fail("the values are nested too deeply");
        skip();
        bool canonical = true;
        if (kind == 'l') {
            while (!atEnd() && peek() != 'e')
                canonical = pass(depth + 1) && canonical;
        } else {
            // Text keys in strictly ascending order, nothing dropped, nothing repeated.
            std::optional<QByteArrayView> previous;
            while (!atEnd() && peek() != 'e') {
                if (isDigit(peek())) {
                    const qsizetype keyStart = m_at;
                    const QByteArrayView key = string();
                    canonical = canonical && canonicalLength(keyStart, key) && isUtf8(key)
                        && (!previous || compareKeys(*previous, key) < 0);
                    previous = key;
                } else {
                    pass(depth + 1);
                    canonical = false;
                }
                canonical = pass(depth + 1) && canonical;
            }
        }
        // A list or dictionary that ends with the data is written with its "e".
        if (atEnd())
            return false;
        skip();
        return canonical;
    }

    [[noreturn]] void fail(const char *reason) const { throw ReadError{reason, m_at}; }

private:
    // The digits after "i" up to the next "e", optionally signed.
    qint64 integer()
    {
        const char *begin = m_data.data() + m_at;
        const auto *end = static_cast<const char *>(std::memchr(begin, 'e', std::size_t(m_data.size() - m_at)));
        if (!end)
            fail("an integer lacks its closing \"e\"");
        const char *c = begin;
        const bool negative = c != end && *c == '-';
        if (c != end && (*c == '-' || *c == '+'))
            ++c;
        if (c == end)
            fail("an integer has no digits");
        qint64 number = 0;
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        for (; c != end; ++c) {
            if (!isDigit(*c))
                fail("an integer holds a byte that is no digit");
            const int digit = *c - '0';
            // Counted towards the sign, so that the lowest value fits too.
            if (negative ? number < (lowest + digit) / 10 : number > (highest - digit) / 10)
                fail("an integer is too large");
            number = number * 10 + (negative ? -digit : digit);
        }
        m_at = (end - m_data.data()) + 1;
        return number;
    }

    // The bytes of a byte string: its length in digits, ":", that many bytes.
    QByteArrayView string()
    {
        qsizetype length = 0;
        while (!atEnd() && isDigit(peek())) {
            length = length * 10 + (peek() - '0');
            if (length > m_data.size())
                fail("a byte string runs past the end of the data");
            skip();
        }
        if (atEnd() || peek() != ':')
            fail("a byte string's length lacks its \":\"");
        skip();
        if (length > m_data.size() - m_at)
            fail("a byte string runs past the end of the data");
        const QByteArrayView bytes = m_data.sliced(m_at, length);
        m_at += length;
        return bytes;
    }

    // Whether the length before a byte string (from `start` to its ":") has no leading zeros.
    bool canonicalLength(qsizetype start, QByteArrayView bytes) const
    {
        return bytes.data() - m_data.data() - start - 1 == QByteArray::number(bytes.size()).size();
    }

    QByteArrayView m_data;
    qsizetype m_at = 0;
};

void report(Failure *failure, const ReadError &error)
{
    if (failure)
        *failure = Failure{QString::fromLatin1(error.reason), error.offset};
}

} // namespace

std::optional<QByteArray> canonical(QByteArrayView data, Failure *failure)
{
    Reader reader(data);
    try {
        QByteArray out;
        reader.value(out, 0);
        return out;
    } catch (const ReadError &error) {
        report(failure, error);
        return std::nullopt;
    }
}

std::optional<QByteArrayView> canonicalInfoInPlace(QByteArrayView data)
{
    Reader reader(data);
    try {
        if (reader.atEnd() || reader.peek() != 'd')
            return std::nullopt;
        reader.skip();
        // Read as entries() reads: pairs without a text key are dropped, the last "info" counts.
        std::optional<QByteArrayView> info;
        bool infoCanonical = false;
        while (!reader.atEnd() && reader.peek() != 'e') {
            bool isInfo = false;
            if (isDigit(reader.peek())) {
                const qsizetype keyStart = reader.position();
                reader.pass(1);
                const QByteArrayView keyWriting = data.sliced(keyStart, reader.position() - keyStart);
                isInfo = keyWriting.sliced(keyWriting.indexOf(':') + 1) == QByteArrayView("info");
            } else {
                reader.pass(1);
            }
            const qsizetype valueStart = reader.position();
            const bool canonical = reader.pass(1);
            if (isInfo) {
                info = data.sliced(valueStart, reader.position() - valueStart);
                infoCanonical = canonical && info->startsWith('d');
            }
        }
        if (info && infoCanonical)
            return info;
    } catch (const ReadError &) {
        // canonicalInfo() tells why.
    }
    return std::nullopt;
}

std::optional<QByteArray> canonicalInfo(QByteArrayView data, Failure *failure)
{
    if (const auto inPlace = canonicalInfoInPlace(data))
        return inPlace->toByteArray();
    Reader reader(data);
    try {
        if (reader.atEnd() || reader.peek() != 'd') {
            QByteArray ignored;
            reader.value(ignored, 0);
            reader.fail("the data is not a dictionary");
        }
        reader.skip();
        QByteArray values;
        auto entries = reader.entries(values, 1);
        reader.order(entries);
        for (const auto &entry : entries) {
            if (reader.key(entry) == QByteArrayView("info"))
                return values.sliced(entry.valueOffset, entry.valueLength);
        }
        reader.fail("the dictionary has no \"info\"");
    } catch (const ReadError &error) {
        report(failure, error);
    }
    return std::nullopt;
}

bool isUtf8(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong form
            else if (lead == 0xED)
                high = 0x9F; // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing past U+10FFFF
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace Bencode
