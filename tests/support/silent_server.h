#pragma once

#include "app/timings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A server on 127.0.0.1 that takes every connection, reads what comes and never answers: what a
// client sees when a server hangs.
class SilentServer
{
public:
    SilentServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    // baseUrl() with `path`, for a client that takes an API base.
    QUrl urlOf(const QString &path) const
    {
        QUrl url = baseUrl();
        url.setPath(path);
        return url;
    }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server; // the sockets are its children and go with it
    int m_connections = 0;
};

// Shrinks the network inactivity time-out for one test and puts the old timings back after it.
class ShortInactivityTimeout
{
public:
    explicit ShortInactivityTimeout(std::chrono::milliseconds timeout)
        : m_saved(Timings::current())
    {
        Timings timings = m_saved;
        timings.networkInactivityTimeout = timeout;
        Timings::setCurrent(timings);
    }
    ~ShortInactivityTimeout() { Timings::setCurrent(m_saved); }

private:
    Timings m_saved;
};
