#include "magnet_link.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace MagnetLink {

namespace {

constexpr int hexLength = 40;
constexpr int base32Length = 32;

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The value of one base32 character, -1 outside the alphabet.
int base32Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a';
    if (u >= u'2' && u <= u'7')
        return u - u'2' + 26;
    return -1;
}

std::optional<QString> fromHex(const QString &text)
{
    for (const QChar c : text) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    return text.toLower();
}

// 32 characters of 5 bits each are the hash's 160 bits, with no padding.
std::optional<QString> fromBase32(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(20);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        const int value = base32Value(c);
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((buffer >> bits) & 0xff));
        }
    }
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

std::optional<QString> infoHash(const QString &magnetLink)
{
    static const QString scheme = QStringLiteral("magnet:?");
    if (!magnetLink.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl link(magnetLink);
    if (!link.isValid() || !link.hasQuery())
        return std::nullopt;
    static const QString prefix = QStringLiteral("urn:btih:");
    const QStringList values = QUrlQuery(link).allQueryItemValues(QStringLiteral("xt"), QUrl::FullyDecoded);
    for (const QString &value : values) {
        if (!value.startsWith(prefix))
            continue;
        const QString hash = value.mid(prefix.size());
        if (hash.size() == hexLength)
            return fromHex(hash);
        if (hash.size() == base32Length)
            return fromBase32(hash);
        return std::nullopt;
    }
    return std::nullopt;
}

QString invalidLinkText()
{
    return QStringLiteral("Lien magnet invalide: il doit contenir un hash BitTorrent (btih) de 40 caractères "
                          "hexadécimaux ou 32 caractères base32.");
}

} // namespace MagnetLink
