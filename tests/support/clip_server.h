#pragma once

#include "stand_in_server.h"

#include "app/app_config.h"

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

// Serves one media file over local HTTP the way a debrid file host does: GET and HEAD, byte
// ranges ("Range: bytes=a-b", answered 206 with Content-Range), 404 for any other path or a path
// made dead, 416 for a range past the end. Records every request with its headers. Some paths can
// misbehave as real hosts do: a playlist instead of the file, a server that stops sending, a
// connection that drops.
class ClipServer : public QObject
{
    Q_OBJECT

public:
    explicit ClipServer(QByteArray content, QObject *parent = nullptr);

    bool isListening() const { return m_port != 0; }
    QUrl baseUrl() const;
    // The file is served at every path added here.
    QUrl addPath(const QString &path);
    // Serves `content` at `path` instead of the file, with the same answers: a host's file that
    // is not the one the tests play.
    QUrl addPath(const QString &path, QByteArray content);
    void removePath(const QString &path);
    // The file is served at every path that starts with `prefix`: a host whose links are made
    // elsewhere (a debrid service's unlocked links).
    void addPathsUnder(const QString &prefix) { m_prefixes.append(prefix); }

    // Answers an M3U playlist that lists `entries`, as a host that serves a playlist file does.
    QUrl addPlaylist(const QString &path, const QList<QUrl> &entries);
    // Answers the status line and headers of the file, then sends nothing more and keeps the
    // connection open: a server that stalls.
    QUrl addStalledPath(const QString &path);
    // Serves the file as a server that goes away after byte `cutAt` of it: every answer is cut
    // there and its connection closed, and a request for a range from there on is closed unanswered.
    QUrl addDroppingPath(const QString &path, qint64 cutAt);
    // Serves the file as a server that goes silent after byte `cutAt` of it: every answer is
    // sent up to there and then nothing more, with its connection kept open; a request for a
    // range from there on gets its status line and headers only.
    QUrl addSilencingPath(const QString &path, qint64 cutAt);
    // Serves the file as a host whose link expires after byte `cutAt` of it: every answer is cut
    // there and its connection closed, and a request for a range from there on is answered 404.
    QUrl addExpiringPath(const QString &path, qint64 cutAt);

    // Makes this server Offcloud's file host in `config`: its links are played as stored.
    void standForOffcloudFiles(AppConfig &config) const
    {
        config.offcloudWebBase = baseUrl();
        config.offcloudLinkMarker = baseUrl().authority() + QLatin1Char('/');
    }

    QList<RecordedRequest> requests() const;
    void clearRequests();

    // The content, for a stand-in that serves it on its own routes.
    const QByteArray &content() const { return m_content; }

private:
    void serve(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    QUrl urlOf(const QString &path) const;

    QByteArray m_content;
    QHttpServer m_server;
    quint16 m_port = 0;
    QSet<QString> m_paths;
    QStringList m_prefixes;
    QHash<QString, QByteArray> m_otherContent;
    QHash<QString, QByteArray> m_playlists;
    QSet<QString> m_stalled;
    QHash<QString, qint64> m_dropping;
    QHash<QString, qint64> m_silencing;
    QHash<QString, qint64> m_expiring;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};
