#include "closing_server.h"

#include <QTcpSocket>

ClosingServer::ClosingServer(Behaviour behaviour, QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this, behaviour] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, socket, [socket, behaviour] {
                socket->readAll();
                if (behaviour == Behaviour::hold)
                    return;
                socket->abort();
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl ClosingServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}
