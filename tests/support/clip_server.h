#pragma once

#include "stand_in_server.h"

#include "app/app_config.h"

#include <QByteArray>
#include <QHttpServer>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QUrl>

// Serves one media file over local HTTP the way a debrid file host does: GET and HEAD, byte
// ranges ("Range: bytes=a-b", answered 206 with Content-Range), 404 for any other path or a path
// made dead, 416 for a range past the end. Records every request with its headers.
class ClipServer : public QObject
{
    Q_OBJECT

public:
    explicit ClipServer(QByteArray content, QObject *parent = nullptr);

    bool isListening() const { return m_port != 0; }
    QUrl baseUrl() const;
    // The file is served at every path added here.
    QUrl addPath(const QString &path);
    void removePath(const QString &path);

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

    QByteArray m_content;
    QHttpServer m_server;
    quint16 m_port = 0;
    QSet<QString> m_paths;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};
