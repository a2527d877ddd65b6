#include "fault_proxy.h"

#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>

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

// Writes `bytes` one a second for as long as the client stays.
void trickle(QTcpSocket *client, const QByteArray &bytes)
{
    auto *timer = new QTimer(client);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, client, [client, bytes, sent] {
        if (*sent < bytes.size())
            client->write(bytes.mid((*sent)++, 1));
    });
    timer->start(1000);
}

// A record of 20 MB, written in pieces as the client takes them, without a length, so the
// client learns its size only by reading it.
void oversized(QTcpSocket *client)
{
    client->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                  "{\"id\":\"abc\",\"title\":\"");
    auto pieces = std::make_shared<int>(0);
    const auto more = [client, pieces] {
        if (client->bytesToWrite() > 0)
            return;
        if (*pieces == 20) {
            client->write("\"}");
            client->disconnectFromHost();
            ++*pieces;
        } else if (*pieces < 20) {
            client->write(QByteArray(1024 * 1024, 'x'));
            ++*pieces;
        }
    };
    QObject::connect(client, &QTcpSocket::bytesWritten, client, more);
    more();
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
        case Fault::trickle:
            trickle(client, answer(200, "OK", "{\"id\":\"abc\",\"title\":\"Inception\"}"));
            break;
        case Fault::oversized:
            oversized(client);
            break;
        case Fault::dropped:
            client->abort();
            break;
        case Fault::none:
        case Fault::stopped:
            break;
        }
    });
}
