// A magnet link as a user pastes it or a record stores it.
#include "fuzz_input.h"

#include "utils/magnet_link.h"

FUZZ_TARGET
{
    const QString link = QString::fromUtf8(FuzzInput::bytes(data, size));
    const auto hash = MagnetLink::infoHash(link);
    if (hash) {
        // Whatever form the link wrote it in, a hash is 40 lower-case hex digits.
        FUZZ_CHECK(hash->size() == 40);
        for (const QChar c : *hash)
            FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
    }
    return 0;
}
