#include "media_kit_utils.h"

#include "app_logger.h"
#include "error_text.h"

#include <mpv/client.h>

#include <clocale>
#include <string>

namespace {

bool s_initialized = false;

void prepareLibrary()
{
    const unsigned long loaded = mpv_client_api_version();
    if ((loaded >> 16) != (MPV_CLIENT_API_VERSION >> 16))
        throw MpvError("libmpv client API " + std::to_string(loaded >> 16) + "." + std::to_string(loaded & 0xffff)
                       + " does not match the " + std::to_string(MPV_CLIENT_API_VERSION >> 16)
                       + ".x this program was built against");

    // mpv_create() refuses to run under a numeric locale other than "C" (it parses and prints
    // numbers with the C library).
    if (!std::setlocale(LC_NUMERIC, "C"))
        throw MpvError("cannot set the numeric locale to \"C\"");
}

} // namespace

void MediaKitUtils::ensureInitialized()
{
    if (s_initialized)
        return;
    try {
        prepareLibrary();
    } catch (const MpvError &error) {
        AppLogger::e(QStringLiteral("libmpv initialisation failed"), errorText(error));
        throw;
    }
    s_initialized = true;
    AppLogger::videoDebug(QStringLiteral("libmpv initialised for Windows"));
}

bool MediaKitUtils::isInitialized()
{
    return s_initialized;
}

std::unique_ptr<MpvPlayer> MediaKitUtils::createPlayer(MpvPlayer::Output output)
{
    ensureInitialized();
    return MpvPlayer::create(output);
}
