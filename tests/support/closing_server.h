#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A server on 127.0.0.1 that takes a connection, reads the request and closes the connection
// without answering (what a client sees when the network drops it), or keeps it open and never
// answers (a server that hangs).
class ClosingServer : public QObject
{
    Q_OBJECT

public:
    enum class Behaviour { close, hold };

    explicit ClosingServer(Behaviour behaviour = Behaviour::close, QObject *parent = nullptr);

    QUrl baseUrl() const;
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};
