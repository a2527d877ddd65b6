#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A TCP proxy on 127.0.0.1 in front of a real server (the backend or a stand-in) that passes
// everything through until it is told to fail, and then fails every request the same way: the
// server stopped (connections refused), an answer of 500, a malformed JSON body, a JSON body of
// the wrong kind, an answer that never comes (slow beyond any time-out), an answer trickled at one
// byte a second (never idle long enough for the inactivity time-out), a record of 20 MB, or a
// connection dropped after the request. The server behind it stays as strict as it is; only the way to it fails.
class FaultProxy : public QObject
{
    Q_OBJECT

public:
    enum class Fault { none, stopped, serverError, malformedJson, wrongKindJson, slow, trickle, oversized, dropped };
    Q_ENUM(Fault)

    // `wrongKindBody`: a JSON body whose fields the clients of that server read are all of the
    // wrong kind, answered with status 200.
    FaultProxy(QUrl target, QByteArray wrongKindBody, QObject *parent = nullptr);
    ~FaultProxy() override;

    // The target's address with this proxy's host and port (and the target's path).
    QUrl baseUrl() const;

    // The body that Fault::wrongKindJson answers with from now on.
    void setWrongKindBody(QByteArray body) { m_wrongKindBody = std::move(body); }

    // Takes effect for every new request; connections passing through are cut.
    void setFault(Fault fault);

    // A request, its head and body as they arrive.
    using Match = std::function<bool(const QByteArray &request)>;

    // Like setFault(), but only the requests `matches` holds for meet the fault, and of those only
    // the first `times` (all when negative); every other request passes through. `fault` is not
    // Fault::stopped: the way to the server stays open.
    void setFault(Fault fault, Match matches, int times = -1);
    Fault fault() const { return m_fault; }

    // Requests that met a fault (a refused connection is not counted: nothing arrives).
    int faultedRequests() const { return m_faulted; }

    static QString name(Fault fault);

private:
    void accept();
    void passThrough(QTcpSocket *client);
    void answerWithFault(QTcpSocket *client);
    void meetFault(QTcpSocket *client, Fault fault);
    void cutAll();

    QUrl m_target;
    QByteArray m_wrongKindBody;
    QTcpServer m_server;
    quint16 m_port = 0;
    Fault m_fault = Fault::none;
    Match m_matches;
    int m_faultsLeft = -1;
    int m_faulted = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};
