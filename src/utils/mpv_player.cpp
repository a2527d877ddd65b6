#include "mpv_player.h"

#include <mpv/client.h>

#include <vector>

namespace {

void setOption(mpv_handle *handle, const char *name, const char *value)
{
    const int result = mpv_set_option_string(handle, name, value);
    if (result < 0)
        throw MpvError(std::string("cannot set mpv option ") + name + ": " + mpv_error_string(result));
}

} // namespace

std::unique_ptr<MpvPlayer> MpvPlayer::create(Output output)
{
    mpv_handle *handle = mpv_create();
    if (!handle)
        throw MpvError("mpv_create failed (out of memory, or the numeric locale is not \"C\")");
    // From here the player owns the handle, so a throw below still destroys it.
    std::unique_ptr<MpvPlayer> player(new MpvPlayer(handle, output));

    setOption(handle, "config", "no");
    setOption(handle, "ytdl", "no");
    setOption(handle, "load-scripts", "no");
    setOption(handle, "input-default-bindings", "no");
    setOption(handle, "osc", "no");
    setOption(handle, "terminal", "no");
    setOption(handle, "hwdec", "auto-safe");
    setOption(handle, "vo", output == Output::Render ? "libmpv" : "null");

    const int result = mpv_initialize(handle);
    if (result < 0)
        throw MpvError(std::string("mpv_initialize failed: ") + mpv_error_string(result));
    return player;
}

MpvPlayer::MpvPlayer(mpv_handle *handle, Output output)
    : m_handle(handle)
    , m_output(output)
{
}

MpvPlayer::~MpvPlayer()
{
    mpv_terminate_destroy(m_handle);
}

int MpvPlayer::setProperty(const QString &name, const QString &value)
{
    return mpv_set_property_string(m_handle, name.toUtf8().constData(), value.toUtf8().constData());
}

int MpvPlayer::command(const QStringList &arguments)
{
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const auto &argument : arguments)
        utf8.push_back(argument.toUtf8());

    std::vector<const char *> argv;
    argv.reserve(utf8.size() + 1);
    for (const auto &argument : utf8)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    return mpv_command(m_handle, argv.data());
}

std::optional<QString> MpvPlayer::property(const QString &name) const
{
    char *value = mpv_get_property_string(m_handle, name.toUtf8().constData());
    if (!value)
        return std::nullopt;
    QString result = QString::fromUtf8(value);
    mpv_free(value);
    return result;
}
