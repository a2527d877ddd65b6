#include "stand_in_server.h"

#include <QElapsedTimer>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QPointer>
#include <QTest>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Routes are keyed by this text. Any method outside the seven listed becomes "OTHER", which only a
// "*" route can answer.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

// Names compare case-insensitively, and the first matching pair wins, so a repeated header gives
// its first value. A missing header gives an empty array, which hasHeader tells apart from an
// empty value.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString RecordedRequest::toText() const
{
    // The first line is the method, the decoded path, '?' and the fully decoded query. The '?' is
    // written even when there is no query, as in "GET /a?". Headers follow one per line, then the
    // body as UTF-8.
    QString text = QString::fromLatin1(method) + QLatin1Char(' ') + path + QLatin1Char('?')
        + query.toString(QUrl::FullyDecoded) + QLatin1Char('\n');
    for (const auto &[key, value] : headers)
        text += QString::fromLatin1(key) + QStringLiteral(": ") + QString::fromUtf8(value) + QLatin1Char('\n');
    text += QString::fromUtf8(body);
    return text;
}

StandInResponse StandInResponse::json(const QByteArray &body, int status)
{
    return StandInResponse{status, body, "application/json", 0, {}};
}

StandInResponse StandInResponse::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    return StandInResponse{status, body, contentType, 0, {}};
}

StandInResponse StandInResponse::notFound()
{
    return json(R"({"status_code":34,"status_message":"The resource you requested could not be found."})", 404);
}

StandInResponse StandInResponse::redirect(int status, const QUrl &target)
{
    // The target goes out percent-encoded as the Location header, with an empty body.
    return StandInResponse{status, {}, "text/plain", 0, target.toEncoded()};
}

StandInServer::StandInServer(QObject *parent)
    : QObject(parent)
{
    // The server has no routes of its own, so every request reaches this handler, which leaves
    // routing and recording to this class.
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(request, std::move(responder));
    });
    // Port 0 asks for a free port. A failed listen leaves m_port at 0, which is what isListening()
    // tests.
    const int port = m_server.listen(QHostAddress::LocalHost, 0);
    m_port = port > 0 ? static_cast<quint16>(port) : 0;
}

StandInServer::~StandInServer() = default;

QUrl StandInServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void StandInServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.insert({method, path}, std::move(handler));
}

void StandInServer::removeRoute(const QByteArray &method, const QString &path)
{
    m_routes.remove({method, path});
}

void StandInServer::redirectBelow(const QString &prefix, int status, const QUrl &target)
{
    m_redirect = Redirect{prefix, status, target};
}

bool StandInServer::waitForLateAnswers(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // A client may follow a late answer with another request: on until a round brings none.
    qsizetype seen = -1;
    // Each round notes the request count and waits, within what is left of the budget, for the
    // late answers to reach zero. It then gives the client up to 100 ms to send more, and stops
    // after a round that brings no new request. Example: timeoutMs 30000 and one answer delayed
    // 1500 ms with no follow-up gives true after about 1600 ms.
    while (seen != requests().size()) {
        seen = requests().size();
        // All rounds share one budget, so a client that keeps asking ends the wait with false.
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !QTest::qWaitFor([this] { return m_lateAnswers == 0; }, left))
            return false;
        // The client reads on its network thread and hands the answer over to this one. What it
        // would send next is its own doing, with nothing here to tell of it; a new request ends
        // the wait at once, its absence only after this bound.
        (void)QTest::qWaitFor([&] { return requests().size() != seen; }, 100);
    }
    return true;
}

QList<RecordedRequest> StandInServer::requests() const
{
    // The list is copied while the lock is held, so the caller's list stays fixed while serve()
    // appends.
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<RecordedRequest> StandInServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    // Matches the decoded path exactly; the query plays no part.
    for (const auto &request : requests())
        if (request.path == path)
            found.append(request);
    return found;
}

void StandInServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

StandInResponse StandInServer::handle(const RecordedRequest &request)
{
    // An exact method beats "*". With a GET route and a "*" route on the same path, the "*" route
    // answers only the other methods.
    auto found = m_routes.constFind({request.method, request.path});
    if (found == m_routes.constEnd())
        found = m_routes.constFind({QByteArray("*"), request.path});
    if (found == m_routes.constEnd())
        return StandInResponse::notFound();
    return (*found)(request);
}

void StandInServer::serve(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    // The encoded form is what the redirect appends, so the rest of the path travels on as it
    // came.
    recorded.rawPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    {
        // Recording comes before answering, so redirected and unrouted requests are counted too.
        QMutexLocker lock(&m_mutex);
        m_requests.append(recorded);
    }

    StandInResponse response;
    if (m_redirect && recorded.path.startsWith(m_redirect->prefix)) {
        QUrl target = m_redirect->target;
        target.setPath(
            target.path(QUrl::FullyEncoded) + recorded.rawPath.mid(m_redirect->prefix.size()), QUrl::StrictMode);
        // The request's query replaces any query in the target. Without one, the target keeps its
        // own.
        if (request.url().hasQuery())
            target.setQuery(request.url().query(QUrl::FullyEncoded), QUrl::StrictMode);
        response = StandInResponse::redirect(m_redirect->status, target);
    } else {
        response = handle(recorded);
    }
    // The lambda captures the response by value, so the timer can still send it after serve() has
    // returned.
    auto send = [response](QHttpServerResponder &target) {
        const auto status = static_cast<QHttpServerResponder::StatusCode>(response.status);
        if (response.location.isEmpty())
            target.write(response.body, response.contentType, status);
        else
            target.write(
                response.body, {{"Content-Type", response.contentType}, {"Location", response.location}}, status);
    };
    if (response.delayMs <= 0) {
        send(responder);
        return;
    }
    // The client may be gone by the time the answer is due; the server then deletes the
    // connection, and a late answer to it is dropped.
    QPointer<QTcpSocket> connection = responder.socket();
    // The responder can only be moved, yet it must outlive serve(). The shared pointer lets the
    // copyable timer lambda own it.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The count rises before the timer starts, so lateAnswersPending() shows the answer at once.
    ++m_lateAnswers;
    QTimer::singleShot(response.delayMs, this, [this, held, send, connection] {
        if (connection && connection->state() == QAbstractSocket::ConnectedState) {
            send(*held);
            connection->flush();
        }
        // The count drops whether the answer was sent or dropped, so a client that left cannot
        // stall waitForLateAnswers.
        --m_lateAnswers;
    });
}
