#include "mpv_player.h"

#include <QByteArray>

#include <mpv/client.h>

#include <memory>
#include <vector>

namespace {

// Builds an mpv_node tree from a QVariant and keeps the memory it points into.
class NodeBuilder
{
public:
    mpv_node build(const QVariant &value)
    {
        mpv_node node{};
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            node.format = MPV_FORMAT_FLAG;
            node.u.flag = value.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            node.format = MPV_FORMAT_INT64;
            node.u.int64 = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            node.format = MPV_FORMAT_DOUBLE;
            node.u.double_ = value.toDouble();
            break;
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const QVariantList items = value.toList();
            node.format = MPV_FORMAT_NODE_ARRAY;
            node.u.list = list(items.size());
            for (qsizetype i = 0; i < items.size(); ++i)
                node.u.list->values[i] = build(items.at(i));
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap items = value.toMap();
            node.format = MPV_FORMAT_NODE_MAP;
            node.u.list = list(items.size());
            node.u.list->keys = m_keyArrays.emplace_back(std::make_unique<char *[]>(items.size() + 1)).get();
            int i = 0;
            for (auto it = items.constBegin(); it != items.constEnd(); ++it, ++i) {
                node.u.list->keys[i] = text(it.key());
                node.u.list->values[i] = build(it.value());
            }
            break;
        }
        default:
            node.format = MPV_FORMAT_STRING;
            node.u.string = text(value.toString());
            break;
        }
        return node;
    }

private:
    mpv_node_list *list(qsizetype size)
    {
        auto &entry = m_lists.emplace_back(std::make_unique<mpv_node_list>());
        entry->num = int(size);
        entry->values = m_valueArrays.emplace_back(std::make_unique<mpv_node[]>(size + 1)).get();
        entry->keys = nullptr;
        return entry.get();
    }

    char *text(const QString &value)
    {
        m_texts.push_back(value.toUtf8());
        return m_texts.back().data();
    }

    std::vector<QByteArray> m_texts;
    std::vector<std::unique_ptr<mpv_node_list>> m_lists;
    std::vector<std::unique_ptr<mpv_node[]>> m_valueArrays;
    std::vector<std::unique_ptr<char *[]>> m_keyArrays;
};

std::vector<QByteArray> utf8Arguments(const QStringList &arguments)
{
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const auto &argument : arguments)
        utf8.push_back(argument.toUtf8());
    return utf8;
}

std::vector<const char *> argumentPointers(const std::vector<QByteArray> &utf8)
{
    std::vector<const char *> argv;
    argv.reserve(utf8.size() + 1);
    for (const auto &argument : utf8)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    return argv;
}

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
    // No scripts at all: none of the user's, and none of mpv's built-in ones (statistics page,
    // console, automatic profiles), which would each run a Lua interpreter of their own.
    setOption(handle, "load-scripts", "no");
    setOption(handle, "load-stats-overlay", "no");
    setOption(handle, "load-osd-console", "no");
    setOption(handle, "load-auto-profiles", "no");
    // A player plays the one stream it is given: a playlist (or any file that points at others)
    // is not followed to the addresses it lists, and fails as an unknown format.
    setOption(handle, "access-references", "no");
    setOption(handle, "input-default-bindings", "no");
    setOption(handle, "osc", "no");
    setOption(handle, "terminal", "no");
    setOption(handle, "hwdec", "auto-safe");
    setOption(handle, "vo", output == Output::Render ? "libmpv" : "null");
#ifdef Q_OS_LINUX
    // A sound tries its audio outputs from a short list rather than all of them.
    if (output == Output::Headless)
        setOption(handle, "ao", "pipewire,pulse,alsa");
#endif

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
    const auto utf8 = utf8Arguments(arguments);
    auto argv = argumentPointers(utf8);
    return mpv_command(m_handle, argv.data());
}

int MpvPlayer::commandAsync(quint64 id, const QStringList &arguments)
{
    const auto utf8 = utf8Arguments(arguments);
    auto argv = argumentPointers(utf8);
    return mpv_command_async(m_handle, id, argv.data());
}

int MpvPlayer::setNodeProperty(const QString &name, const QVariant &value)
{
    NodeBuilder builder;
    mpv_node node = builder.build(value);
    return mpv_set_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
}

std::optional<QVariant> MpvPlayer::nodeProperty(const QString &name) const
{
    mpv_node node;
    if (mpv_get_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return std::nullopt;
    QVariant value = toVariant(node);
    mpv_free_node_contents(&node);
    return value;
}

int MpvPlayer::observeProperty(quint64 id, const QString &name)
{
    return mpv_observe_property(m_handle, id, name.toUtf8().constData(), MPV_FORMAT_NODE);
}

QVariant MpvPlayer::toVariant(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList items;
        for (int i = 0; i < node.u.list->num; ++i)
            items.append(toVariant(node.u.list->values[i]));
        return items;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap items;
        for (int i = 0; i < node.u.list->num; ++i)
            items.insert(QString::fromUtf8(node.u.list->keys[i]), toVariant(node.u.list->values[i]));
        return items;
    }
    default:
        return {};
    }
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

qint64 MpvPlayer::loadFile(const QString &url)
{
    const QByteArray utf8 = url.toUtf8();
    const char *arguments[] = {"loadfile", utf8.constData(), "replace", nullptr};
    mpv_node result;
    const int error = mpv_command_ret(m_handle, arguments, &result);
    if (error < 0)
        return error;

    qint64 entry = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node &value = result.u.list->values[i];
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
                entry = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
    return entry;
}
