#pragma once

#include <QHttpServer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

// What a stand-in received: one request, as it came.
struct RecordedRequest {
    QByteArray method;
    QString path; // decoded
    QString rawPath; // as it travelled
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The whole request as text, to show that something (a key) never travelled in it.
    QString toText() const;
};

struct StandInResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0; // answer late
    QByteArray location; // a redirect's target

    static StandInResponse json(const QByteArray &body, int status = 200);
    static StandInResponse bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static StandInResponse notFound();
    // A redirect (301, 302, 303, 307, 308) to `target`, with an empty body.
    static StandInResponse redirect(int status, const QUrl &target);
};

// The base of the test kit's stand-in servers: a real HTTP server on 127.0.0.1 (a free port) that
// answers from scripted routes and records every request it gets.
class StandInServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<StandInResponse(const RecordedRequest &)>;

    explicit StandInServer(QObject *parent = nullptr);
    ~StandInServer() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;

    // Answers requests of that method ("*" for any) to exactly that path. A later route for the
    // same method and path replaces the earlier one.
    void route(const QByteArray &method, const QString &path, Handler handler);
    void removeRoute(const QByteArray &method, const QString &path);

    // From now on every request whose path begins with `prefix` is answered with a redirect of
    // that status to `target`, followed by the rest of its path and its query, as a server that
    // moved does; the request is recorded as any other. A later call replaces the earlier one.
    void redirectBelow(const QString &prefix, int status, const QUrl &target);
    void stopRedirecting() { m_redirect.reset(); }

    // Late answers (StandInResponse::delayMs) that are not yet due.
    int lateAnswersPending() const { return m_lateAnswers; }
    // Runs the event loop until every late answer is sent (or dropped, its client gone), the
    // client has had a moment to take it in and asked nothing more: how a test shows that a late
    // answer comes to nothing. False when that took longer than `timeoutMs`.
    bool waitForLateAnswers(int timeoutMs = 30000);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();

protected:
    // Chooses the answer; stand-ins that speak a protocol override it.
    virtual StandInResponse handle(const RecordedRequest &request);

private:
    void serve(const QHttpServerRequest &request, QHttpServerResponder &&responder);

    QHttpServer m_server;
    quint16 m_port = 0;
    QMap<QPair<QByteArray, QString>, Handler> m_routes;
    struct Redirect {
        QString prefix;
        int status = 302;
        QUrl target;
    };
    std::optional<Redirect> m_redirect;
    int m_lateAnswers = 0;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};
