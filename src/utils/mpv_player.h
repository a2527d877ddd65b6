#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <stdexcept>

struct mpv_handle;
struct mpv_node;

// A libmpv failure, with mpv's own error text.
class MpvError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One mpv player instance: owns its handle from mpv_create() to mpv_terminate_destroy().
class MpvPlayer
{
public:
    enum class Output {
        Render, // video drawn by a render context (vo=libmpv)
        Headless, // no video output, for sound only (vo=null)
    };

    // Creates and initialises a player; throws MpvError when mpv refuses.
    static std::unique_ptr<MpvPlayer> create(Output output = Output::Render);

    ~MpvPlayer();
    MpvPlayer(const MpvPlayer &) = delete;
    MpvPlayer &operator=(const MpvPlayer &) = delete;

    mpv_handle *handle() const { return m_handle; }
    Output output() const { return m_output; }

    // These return mpv's error code (>= 0 on success).
    int setProperty(const QString &name, const QString &value);
    int command(const QStringList &arguments);

    std::optional<QString> property(const QString &name) const;

    // Node-valued properties: a QStringList becomes a string list, a QVariantMap a map, numbers and
    // booleans keep their types.
    int setNodeProperty(const QString &name, const QVariant &value);
    std::optional<QVariant> nodeProperty(const QString &name) const;

    // Property changes and replies arrive as events through mpv_wait_event; `id` is the
    // reply_userdata they carry. Node-valued properties arrive as MPV_FORMAT_NODE.
    int observeProperty(quint64 id, const QString &name);

    // Replaces what is playing with `url`. Gives the new playlist entry's id (its start-file and
    // end-file events carry it), or mpv's negative error code.
    qint64 loadFile(const QString &url);

    // A command that mpv answers later, with an MPV_EVENT_COMMAND_REPLY carrying `id`.
    int commandAsync(quint64 id, const QStringList &arguments);

    // The value of an mpv node as a QVariant (lists, maps, texts, numbers, booleans).
    static QVariant toVariant(const mpv_node &node);

private:
    MpvPlayer(mpv_handle *handle, Output output);

    mpv_handle *m_handle = nullptr;
    Output m_output;
};
