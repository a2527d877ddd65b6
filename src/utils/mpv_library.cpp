#include "mpv_library.h"

#include "mpv_player.h"

#include <QLibrary>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

std::mutex s_loading;
std::atomic<bool> s_loaded = false;
QLibrary *s_library = nullptr; // kept for the life of the process

QFunctionPointer resolve(const char *name)
{
    MpvLibrary::require();
    const QFunctionPointer function = s_library->resolve(name);
    if (!function)
        qFatal("libmpv has no function %s", name);
    return function;
}

} // namespace

namespace MpvLibrary {

void require()
{
    if (s_loaded.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(s_loading);
    if (s_loaded.load(std::memory_order_relaxed))
        return;
    auto *library = new QLibrary(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16));
    if (!library->load()) {
        const std::string reason = library->errorString().toStdString();
        delete library;
        throw MpvError("libmpv cannot be loaded: " + reason);
    }
    using Version = unsigned long (*)();
    const auto version = reinterpret_cast<Version>(library->resolve("mpv_client_api_version"));
    const unsigned long loaded = version ? version() : 0;
    if ((loaded >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        library->unload();
        delete library;
        throw MpvError("libmpv client API " + std::to_string(loaded >> 16) + "." + std::to_string(loaded & 0xffff)
            + " does not match the " + std::to_string(MPV_CLIENT_API_VERSION >> 16)
            + ".x this program was built against");
    }
    s_library = library;
    s_loaded.store(true, std::memory_order_release);
}

bool isLoaded()
{
    return s_loaded.load(std::memory_order_acquire);
}

} // namespace MpvLibrary

// Each function resolves its counterpart in the library on its first call.
#define ZERLITH_MPV_FORWARD(result, name, parameters, arguments)                                                       \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        static const auto target = reinterpret_cast<decltype(&::name)>(resolve(#name));                                \
        return target arguments;                                                                                       \
    }

// client.h
ZERLITH_MPV_FORWARD(unsigned long, mpv_client_api_version, (void), ())
ZERLITH_MPV_FORWARD(const char *, mpv_error_string, (int error), (error))
ZERLITH_MPV_FORWARD(void, mpv_free, (void *data), (data))
ZERLITH_MPV_FORWARD(const char *, mpv_client_name, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(int64_t, mpv_client_id, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(mpv_handle *, mpv_create, (void), ())
ZERLITH_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(void, mpv_destroy, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(mpv_handle *, mpv_create_client, (mpv_handle * ctx, const char *name), (ctx, name))
ZERLITH_MPV_FORWARD(mpv_handle *, mpv_create_weak_client, (mpv_handle * ctx, const char *name), (ctx, name))
ZERLITH_MPV_FORWARD(int, mpv_load_config_file, (mpv_handle * ctx, const char *filename), (ctx, filename))
ZERLITH_MPV_FORWARD(int64_t, mpv_get_time_us, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(void, mpv_free_node_contents, (mpv_node * node), (node))
ZERLITH_MPV_FORWARD(
    int, mpv_set_option, (mpv_handle * ctx, const char *name, mpv_format format, void *data), (ctx, name, format, data))
ZERLITH_MPV_FORWARD(
    int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data), (ctx, name, data))
ZERLITH_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char **args), (ctx, args))
ZERLITH_MPV_FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node *args, mpv_node *result), (ctx, args, result))
ZERLITH_MPV_FORWARD(int, mpv_command_ret, (mpv_handle * ctx, const char **args, mpv_node *result), (ctx, args, result))
ZERLITH_MPV_FORWARD(int, mpv_command_string, (mpv_handle * ctx, const char *args), (ctx, args))
ZERLITH_MPV_FORWARD(
    int, mpv_command_async, (mpv_handle * ctx, uint64_t reply_userdata, const char **args), (ctx, reply_userdata, args))
ZERLITH_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply_userdata, mpv_node *args),
    (ctx, reply_userdata, args))
ZERLITH_MPV_FORWARD(void, mpv_abort_async_command, (mpv_handle * ctx, uint64_t reply_userdata), (ctx, reply_userdata))
ZERLITH_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
    (ctx, name, format, data))
ZERLITH_MPV_FORWARD(
    int, mpv_set_property_string, (mpv_handle * ctx, const char *name, const char *data), (ctx, name, data))
ZERLITH_MPV_FORWARD(int, mpv_set_property_async,
    (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
    (ctx, reply_userdata, name, format, data))
ZERLITH_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
    (ctx, name, format, data))
ZERLITH_MPV_FORWARD(char *, mpv_get_property_string, (mpv_handle * ctx, const char *name), (ctx, name))
ZERLITH_MPV_FORWARD(char *, mpv_get_property_osd_string, (mpv_handle * ctx, const char *name), (ctx, name))
ZERLITH_MPV_FORWARD(int, mpv_get_property_async,
    (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format),
    (ctx, reply_userdata, name, format))
ZERLITH_MPV_FORWARD(int, mpv_observe_property,
    (mpv_handle * mpv, uint64_t reply_userdata, const char *name, mpv_format format),
    (mpv, reply_userdata, name, format))
ZERLITH_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * mpv, uint64_t registered_reply_userdata),
    (mpv, registered_reply_userdata))
ZERLITH_MPV_FORWARD(const char *, mpv_event_name, (mpv_event_id event), (event))
ZERLITH_MPV_FORWARD(int, mpv_event_to_node, (mpv_node * dst, mpv_event *src), (dst, src))
ZERLITH_MPV_FORWARD(int, mpv_request_event, (mpv_handle * ctx, mpv_event_id event, int enable), (ctx, event, enable))
ZERLITH_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char *min_level), (ctx, min_level))
ZERLITH_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout))
ZERLITH_MPV_FORWARD(void, mpv_wakeup, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
ZERLITH_MPV_FORWARD(void, mpv_wait_async_requests, (mpv_handle * ctx), (ctx))
ZERLITH_MPV_FORWARD(int, mpv_hook_add, (mpv_handle * ctx, uint64_t reply_userdata, const char *name, int priority),
    (ctx, reply_userdata, name, priority))
ZERLITH_MPV_FORWARD(int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id))
ZERLITH_MPV_FORWARD(int, mpv_get_wakeup_pipe, (mpv_handle * ctx), (ctx))

// render.h
ZERLITH_MPV_FORWARD(int, mpv_render_context_create,
    (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params))
ZERLITH_MPV_FORWARD(
    int, mpv_render_context_set_parameter, (mpv_render_context * ctx, mpv_render_param param), (ctx, param))
ZERLITH_MPV_FORWARD(int, mpv_render_context_get_info, (mpv_render_context * ctx, mpv_render_param param), (ctx, param))
ZERLITH_MPV_FORWARD(void, mpv_render_context_set_update_callback,
    (mpv_render_context * ctx, mpv_render_update_fn callback, void *callback_ctx), (ctx, callback, callback_ctx))
ZERLITH_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx))
ZERLITH_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param *params), (ctx, params))
ZERLITH_MPV_FORWARD(void, mpv_render_context_report_swap, (mpv_render_context * ctx), (ctx))
ZERLITH_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context * ctx), (ctx))

// stream_cb.h
ZERLITH_MPV_FORWARD(int, mpv_stream_cb_add_ro,
    (mpv_handle * ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn),
    (ctx, protocol, user_data, open_fn))
