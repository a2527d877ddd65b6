/*
 * Serves byte content over HTTP on a local port chosen by the system, and routes every request to
 * serve through the missing handler. Tests register paths in sets and maps for plain,
 * alternate-content, playlist and misbehaving answers. serve records each request under the mutex,
 * then picks, in order: 405, playlist, 404, range parsing and the path's misbehaviour. requests
 * and clearRequests take the same mutex as the recording step, while the path tables are read
 * without it.
 */
#include "clip_server.h"

#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

ClipServer::ClipServer(QByteArray content, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
{
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(request, std::move(responder));
    });
    // Port 0 lets the system choose. On failure m_port stays 0, so isListening reports false and
    // baseUrl carries port 0.
    const int port = m_server.listen(QHostAddress::LocalHost, 0);
    m_port = port > 0 ? static_cast<quint16>(port) : 0;
}

QUrl ClipServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl ClipServer::urlOf(const QString &path) const
{
    QUrl url = baseUrl();
    url.setPath(path);
    return url;
}

QUrl ClipServer::addPath(const QString &path)
{
    m_paths.insert(path);
    return urlOf(path);
}

// The content is stored before the path is registered; serve then uses it in place of m_content,
// with the same range handling.
QUrl ClipServer::addPath(const QString &path, QByteArray content)
{
    m_otherContent.insert(path, std::move(content));
    return addPath(path);
}

// Clears the path from every table except m_prefixes, so a path under an added prefix is still
// served.
void ClipServer::removePath(const QString &path)
{
    m_paths.remove(path);
    m_otherContent.remove(path);
    m_playlists.remove(path);
    m_stalled.remove(path);
    m_dropping.remove(path);
    m_silencing.remove(path);
    m_expiring.remove(path);
}

// Every entry gets the same EXTINF line, then its encoded URL and a newline. The path needs no
// addPath, since playlists are checked before the 404.
QUrl ClipServer::addPlaylist(const QString &path, const QList<QUrl> &entries)
{
    QByteArray playlist = "#EXTM3U\n";
    for (const QUrl &entry : entries)
        playlist += "#EXTINF:10,Fixture Movie\n" + entry.toEncoded() + '\n';
    m_playlists.insert(path, playlist);
    return urlOf(path);
}

QUrl ClipServer::addStalledPath(const QString &path)
{
    m_stalled.insert(path);
    return urlOf(path);
}

QUrl ClipServer::addDroppingPath(const QString &path, qint64 cutAt)
{
    m_dropping.insert(path, cutAt);
    return urlOf(path);
}

QUrl ClipServer::addSilencingPath(const QString &path, qint64 cutAt)
{
    m_silencing.insert(path, cutAt);
    return urlOf(path);
}

QUrl ClipServer::addExpiringPath(const QString &path, qint64 cutAt)
{
    m_expiring.insert(path, cutAt);
    return urlOf(path);
}

QList<RecordedRequest> ClipServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void ClipServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void ClipServer::serve(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    RecordedRequest recorded;
    // Any method other than GET or HEAD is recorded as "OTHER" and then answered 405.
    recorded.method = request.method() == QHttpServerRequest::Method::Get ? "GET"
        : request.method() == QHttpServerRequest::Method::Head            ? "HEAD"
                                                                          : "OTHER";
    recorded.path = request.url().path();
    recorded.rawPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.query();
    recorded.headers = request.headers();
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(recorded);
    }

    using Status = QHttpServerResponder::StatusCode;
    if (recorded.method == "OTHER") {
        responder.write(Status::MethodNotAllowed);
        return;
    }
    if (const auto playlist = m_playlists.constFind(recorded.path); playlist != m_playlists.constEnd()) {
        responder.write(*playlist, "audio/x-mpegurl");
        return;
    }
    const bool stalled = m_stalled.contains(recorded.path);
    const qint64 expiresAt = m_expiring.value(recorded.path, -1);
    // For a path in both tables, the expiring cut takes precedence over the dropping cut; -1 means
    // no cut.
    const qint64 cutAt = expiresAt >= 0 ? expiresAt : m_dropping.value(recorded.path, -1);
    const qint64 silentFrom = m_silencing.value(recorded.path, -1);
    const bool underPrefix = std::any_of(m_prefixes.cbegin(), m_prefixes.cend(),
        [&](const QString &prefix) { return recorded.path.startsWith(prefix); });
    // A path is served if it is listed, falls under a prefix, or has any misbehaviour set; every
    // other path answers 404.
    if (!m_paths.contains(recorded.path) && !underPrefix && !stalled && cutAt < 0 && silentFrom < 0) {
        responder.write(QByteArray("Not Found"), "text/plain", Status::NotFound);
        return;
    }

    const auto other = m_otherContent.constFind(recorded.path);
    const QByteArray &content = other != m_otherContent.constEnd() ? *other : m_content;
    const qint64 total = content.size();
    qint64 first = 0;
    qint64 last = total - 1;
    bool partial = false;
    const QByteArray range = recorded.header("Range");
    if (!range.isEmpty()) {
        static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
        const auto match = pattern.match(QString::fromLatin1(range).trimmed());
        if (!match.hasMatch() || match.captured(1).toLongLong() >= total) {
            responder.writeStatusLine(Status::RequestRangeNotSatisfiable);
            responder.writeHeader("Content-Range", "bytes */" + QByteArray::number(total));
            responder.writeHeader("Content-Length", "0");
            responder.writeBody(QByteArray());
            return;
        }
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = qMin(total - 1, match.captured(2).toLongLong());
        partial = true;
    }
    // A range starting at or past the cut gets 404 on an expiring path and an aborted socket with
    // no answer on a dropping path.
    if (expiresAt >= 0 && first >= expiresAt) {
        responder.write(QByteArray("Not Found"), "text/plain", Status::NotFound);
        return;
    }
    if (cutAt >= 0 && first >= cutAt) {
        responder.socket()->abort();
        return;
    }

    const QByteArray body = content.mid(first, last - first + 1);
    responder.writeStatusLine(partial ? Status::PartialContent : Status::Ok);
    responder.writeHeader("Content-Type", "video/x-matroska");
    responder.writeHeader("Accept-Ranges", "bytes");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    if (partial)
        responder.writeHeader("Content-Range",
            "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(total));
    // The headers announce the full body length even when less is sent. With silentFrom 500 and
    // range 400-999, 600 bytes are announced and 100 sent, and the connection stays open. With a
    // dropping cut at 300 and no range, 300 bytes are sent and then the connection is closed.
    if (recorded.method == "HEAD" || stalled || (silentFrom >= 0 && first >= silentFrom)) {
        // A stalled answer ends its headers; the body it announced never comes, and the
        // connection stays open.
        responder.writeBody(QByteArray());
    } else if (silentFrom >= 0 && last >= silentFrom) {
        responder.writeBody(body.left(silentFrom - first));
    } else if (cutAt >= 0 && last >= cutAt) {
        responder.writeBody(body.left(cutAt - first));
        responder.socket()->disconnectFromHost();
    } else {
        responder.writeBody(body);
    }
}
