#include "fault_proxy.h"

#include <QMetaEnum>
#include <QTcpSocket>

namespace {

QByteArray answer(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// Whether `bytes` hold a whole request: its header and as many body bytes as it announces.
bool wholeRequest(const QByteArray &bytes)
{
    const auto headerEnd = bytes.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QByteArray header = bytes.left(headerEnd).toLower();
    const auto at = header.indexOf("\r\ncontent-length:");
    if (at < 0)
        return true;
    const auto lineEnd = header.indexOf("\r\n", at + 2);
    const qsizetype length = header.mid(at + 17, lineEnd < 0 ? -1 : lineEnd - at - 17).trimmed().toLongLong();
    return bytes.size() - headerEnd - 4 >= length;
}

} // namespace

FaultProxy::FaultProxy(QUrl target, QByteArray wrongKindBody, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_wrongKindBody(std::move(wrongKindBody))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
}

FaultProxy::~FaultProxy()
{
    cutAll();
}

QUrl FaultProxy::baseUrl() const
{
    QUrl url = m_target;
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

QString FaultProxy::name(Fault fault)
{
    return QString::fromLatin1(QMetaEnum::fromType<Fault>().valueToKey(int(fault)));
}

void FaultProxy::setFault(Fault fault)
{
    cutAll();
    m_fault = fault;
    if (fault == Fault::stopped) {
        m_server.close();
    } else if (!m_server.isListening()) {
        m_server.listen(QHostAddress::LocalHost, m_port);
    }
}

void FaultProxy::cutAll()
{
    for (const auto &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
    m_sockets.clear();
}

void FaultProxy::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        m_sockets.append(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (m_fault == Fault::none)
            passThrough(client);
        else
            answerWithFault(client);
    }
}

void FaultProxy::passThrough(QTcpSocket *client)
{
    auto *upstream = new QTcpSocket(client);
    m_sockets.append(upstream);
    connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError) { client->abort(); });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
}

void FaultProxy::answerWithFault(QTcpSocket *client)
{
    const Fault fault = m_fault;
    auto received = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::readyRead, client, [this, client, fault, received] {
        received->append(client->readAll());
        if (!wholeRequest(*received))
            return;
        received->clear();
        ++m_faulted;
        switch (fault) {
        case Fault::serverError:
            client->write(answer(500, "Internal Server Error",
                "{\"code\":500,\"message\":\"Something went wrong while processing your request.\",\"data\":{}}"));
            client->disconnectFromHost();
            break;
        case Fault::malformedJson:
            client->write(answer(200, "OK", "{\"items\":[{\"id\":\"abc\",\"title\":"));
            client->disconnectFromHost();
            break;
        case Fault::wrongKindJson:
            client->write(answer(200, "OK", m_wrongKindBody));
            client->disconnectFromHost();
            break;
        case Fault::slow:
            break; // heard, never answered
        case Fault::dropped:
            client->abort();
            break;
        case Fault::none:
        case Fault::stopped:
            break;
        }
    });
}
