#pragma once

#include <QString>

struct mpv_handle;

// The program's own assets (assets/ in the source tree) are bundled as Qt resources under
// ":/zerlith/assets". libmpv cannot read Qt resources, so a player that plays one installs the
// "qrc" protocol, which serves them to it.
namespace AssetStream {

// ":/zerlith/assets/<name>", for QFile and QML ("qrc" + this).
QString resourcePath(const QString &assetName);

// "qrc:///zerlith/assets/<name>", for mpv's loadfile once install() has run on that player.
QString url(const QString &assetName);

// Registers the "qrc" protocol on a player; returns mpv's error code (>= 0 on success).
int install(mpv_handle *handle);

} // namespace AssetStream
