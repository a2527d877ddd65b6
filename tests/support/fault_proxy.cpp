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

// The size of the first request in `bytes`, its header and as many body bytes as it announces;
// 0 while it is not whole.
qsizetype requestSize(const QByteArray &bytes)
{
    const auto headerEnd = bytes.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    const QByteArray header = bytes.left(headerEnd).toLower();
    const auto at = header.indexOf("\r\ncontent-length:");
    qsizetype length = 0;
    if (at >= 0) {
        const auto lineEnd = header.indexOf("\r\n", at + 2);
        length = header.mid(at + 17, lineEnd < 0 ? -1 : lineEnd - at - 17).trimmed().toLongLong();
    }
    return bytes.size() - headerEnd - 4 >= length ? headerEnd + 4 + length : 0;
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
    m_matches = {};
    m_faultsLeft = -1;
    if (fault == Fault::stopped) {
        m_server.close();
    } else if (!m_server.isListening()) {
        m_server.listen(QHostAddress::LocalHost, m_port);
    }
}

void FaultProxy::setFault(Fault fault, Match matches, int times)
{
    Q_ASSERT(fault != Fault::stopped);
    setFault(Fault::none);
    m_fault = fault;
    m_matches = std::move(matches);
    m_faultsLeft = times;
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
        if (m_fault == Fault::none || m_matches)
            passThrough(client);
        else
            answerWithFault(client);
    }
}

void FaultProxy::passThrough(QTcpSocket *client)
{
    auto *upstream = new QTcpSocket(client);
    m_sockets.append(upstream);
    // What the client sent that the upstream has not had yet, and, while only some requests meet
    // a fault, the part of a request that is not whole yet.
    auto pending = std::make_shared<QByteArray>();
    auto partial = std::make_shared<QByteArray>();
    const auto forward = [upstream, pending] {
        if (upstream->state() != QAbstractSocket::ConnectedState)
            return;
        upstream->write(*pending);
        pending->clear();
    };
    connect(client, &QTcpSocket::readyRead, upstream, [this, client, pending, partial, forward] {
        if (!m_matches) {
            pending->append(client->readAll());
            forward();
            return;
        }
        partial->append(client->readAll());
        while (const qsizetype size = requestSize(*partial)) {
            const QByteArray request = partial->left(size);
            partial->remove(0, size);
            if (m_faultsLeft != 0 && m_matches(request)) {
                if (m_faultsLeft > 0)
                    --m_faultsLeft;
                meetFault(client, m_fault);
                return;
            }
            pending->append(request);
            forward();
        }
    });
    connect(upstream, &QTcpSocket::connected, client, forward);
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
        if (!requestSize(*received))
            return;
        received->clear();
        meetFault(client, fault);
    });
}

void FaultProxy::meetFault(QTcpSocket *client, Fault fault)
{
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
}
