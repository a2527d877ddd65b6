#include "pocketbase_client.h"

#include "app/timings.h"
#include "utils/logging.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <memory>

ZERLITH_LOGGER(lcPocketBase, "pocketbase")

namespace {

// The backend gives at most this many records per page.
constexpr int maxPerPage = 500;
// A full list reads no more pages than this, whatever the server announces.
constexpr int maxFullListPages = 200;

QString recordsPath(const QString &collection)
{
    return QStringLiteral("/api/collections/%1/records").arg(QString::fromLatin1(QUrl::toPercentEncoding(collection)));
}

QString recordPath(const QString &collection, const QString &id)
{
    return recordsPath(collection) + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Fixed texts for transport failures: Qt's own descriptions name the host and port.
QString describeNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("server not found, no connection");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("connection timed out");
    case QNetworkReply::OperationCanceledError:
        // What Qt reports when the server has sent nothing for the transfer time-out.
        return QStringLiteral("no answer from the server, connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed");
    default:
        return QStringLiteral("no connection to the server");
    }
}

// A record as the server gives it always has a text id; anything else is no record (taken for one,
// it would show an entry that was never stored).
RecordModel readRecord(const QJsonValue &answer)
{
    const QJsonValue id = answer.toObject().value(QStringLiteral("id"));
    if (!answer.isObject() || !id.isString() || id.toString().isEmpty())
        throw ClientException::invalidAnswer(200);
    return RecordModel(answer.toObject());
}

// A list answer whose items are not a list of records cannot be read: taken as an empty page it
// would pass for an empty library, or for a record that does not exist.
ResultList readResultList(const QJsonObject &answer)
{
    const QJsonValue items = answer.value(QStringLiteral("items"));
    if (!items.isArray())
        throw ClientException::invalidAnswer(200);
    ResultList list;
    list.page = answer.value(QStringLiteral("page")).toInt();
    list.perPage = answer.value(QStringLiteral("perPage")).toInt();
    list.totalItems = answer.value(QStringLiteral("totalItems")).toInt();
    list.totalPages = answer.value(QStringLiteral("totalPages")).toInt();
    const QJsonArray records = items.toArray();
    list.items.reserve(records.size());
    for (const auto &item : records)
        list.items.append(readRecord(item));
    return list;
}

QUrlQuery listQuery(int page, int perPage, const ListOptions &options)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(perPage));
    if (!options.filter.isEmpty())
        query.addQueryItem(QStringLiteral("filter"), QString::fromLatin1(QUrl::toPercentEncoding(options.filter)));
    if (!options.sort.isEmpty())
        query.addQueryItem(QStringLiteral("sort"), QString::fromLatin1(QUrl::toPercentEncoding(options.sort)));
    if (options.skipTotal)
        query.addQueryItem(QStringLiteral("skipTotal"), QStringLiteral("1"));
    return query;
}

// A file name as a quoted header parameter: the quote and line breaks are percent-encoded, as
// browsers do, so that a name cannot end the parameter or start a header of its own.
QString quotedFileName(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("%22"));
    name.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    name.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return name;
}

QHttpMultiPart *buildMultipart(const QJsonObject &body, const QList<FilePart> &files)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart payload;
    payload.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"@jsonPayload\""));
    payload.setBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
    multipart->append(payload);
    for (const auto &file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(quotedFileName(file.field), quotedFileName(file.fileName)));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.bytes);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

PocketBaseClient::PocketBaseClient(QUrl baseUrl, QString language, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_language(std::move(language))
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl PocketBaseClient::fileUrl(const QString &collection, const QString &recordId, const QString &fileName) const
{
    QUrl url = m_baseUrl;
    QString base = url.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto segment = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    url.setPath(base + QStringLiteral("/api/files/") + segment(collection) + QLatin1Char('/') + segment(recordId)
                    + QLatin1Char('/') + segment(fileName),
                QUrl::StrictMode);
    return url;
}

QNetworkRequest PocketBaseClient::buildRequest(const QString &path, const QUrlQuery &query) const
{
    QUrl url = m_baseUrl;
    QString base = url.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path, QUrl::StrictMode);
    url.setQuery(query);

    QNetworkRequest request(url);
    // A server that takes the request and then says nothing fails as a network failure.
    request.setTransferTimeout(int(Timings::current().networkInactivityTimeout.count()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", m_language.toUtf8());
    if (!m_authStore.token().isEmpty())
        request.setRawHeader("Authorization", m_authStore.token().toUtf8());
    return request;
}

QCoro::Task<QJsonObject> PocketBaseClient::send(QByteArray verb, QString path, QUrlQuery query, QJsonObject body,
                                                QList<FilePart> files)
{
    QNetworkRequest request = buildRequest(path, query);
    QNetworkReply *raw = nullptr;
    if (verb == "GET" || verb == "DELETE") {
        raw = m_network.sendCustomRequest(request, verb);
    } else if (files.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        raw = m_network.sendCustomRequest(request, verb, QJsonDocument(body).toJson(QJsonDocument::Compact));
    } else {
        QHttpMultiPart *multipart = buildMultipart(body, files);
        raw = m_network.sendCustomRequest(request, verb, multipart);
        multipart->setParent(raw);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });

    qCDebug(lcPocketBase).noquote() << verb << path;
    co_await qCoro(reply.get()).waitForFinished();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        const auto failure = ClientException::networkFailure(describeNetworkError(reply->error()));
        qCWarning(lcPocketBase).noquote() << verb << path << "failed:" << failure.toString();
        throw failure;
    }

    const int status = statusAttribute.toInt();
    const QByteArray bytes = reply->readAll();
    QJsonObject answer;
    if (!bytes.isEmpty()) {
        QJsonParseError parseError;
        const auto document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            qCWarning(lcPocketBase).noquote() << verb << path << "answered" << status << "with a body that is not JSON";
            throw ClientException::invalidAnswer(status);
        }
        answer = document.object();
    }

    if (status >= 400) {
        ClientException failure(status, answer);
        qCDebug(lcPocketBase).noquote() << verb << path << "refused:" << failure.toString();
        throw failure;
    }
    co_return answer;
}

QCoro::Task<ResultList> RecordService::getList(int page, int perPage, ListOptions options) const
{
    auto *client = m_client;
    const auto path = recordsPath(m_collection);
    const auto answer = co_await client->send("GET", path, listQuery(page, perPage, options));
    co_return readResultList(answer);
}

QCoro::Task<QList<RecordModel>> RecordService::getFullList(int batch, ListOptions options) const
{
    const RecordService self = *this;
    const int perPage = std::clamp(batch, 1, maxPerPage);
    QList<RecordModel> all;
    // The announced page count is only an upper bound: an empty or short page is the last one.
    for (int page = 1;; ++page) {
        if (page > maxFullListPages) {
            qCWarning(lcPocketBase).noquote() << "a full list of" << self.m_collection << "ran past" << maxFullListPages << "pages";
            throw ClientException(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("The list has more pages than a full read takes.")}});
        }
        const ResultList list = co_await self.getList(page, perPage, options);
        all.append(list.items);
        if (list.items.size() < perPage || (list.totalPages > 0 && page >= list.totalPages))
            break;
    }
    co_return all;
}

QCoro::Task<RecordModel> RecordService::getFirstListItem(QString filter, ListOptions options) const
{
    const RecordService self = *this;
    options.filter = std::move(filter);
    options.skipTotal = true;
    const ResultList list = co_await self.getList(1, 1, options);
    if (list.items.isEmpty())
        throw ClientException(404, QJsonObject{{QStringLiteral("code"), 404},
                                               {QStringLiteral("message"), QStringLiteral("The requested resource wasn't found.")},
                                               {QStringLiteral("data"), QJsonObject()}});
    co_return list.items.first();
}

QCoro::Task<RecordModel> RecordService::getOne(QString id) const
{
    auto *client = m_client;
    const auto answer = co_await client->send("GET", recordPath(m_collection, id));
    co_return readRecord(answer);
}

QCoro::Task<RecordModel> RecordService::create(QJsonObject body, QList<FilePart> files) const
{
    auto *client = m_client;
    const auto answer = co_await client->send("POST", recordsPath(m_collection), {}, body, files);
    co_return readRecord(answer);
}

QCoro::Task<RecordModel> RecordService::update(QString id, QJsonObject body, QList<FilePart> files) const
{
    QPointer<PocketBaseClient> client = m_client;
    const auto answer = co_await client->send("PATCH", recordPath(m_collection, id), {}, body, files);
    const RecordModel record = readRecord(answer);
    // Keep the signed-in record current when it is the one that changed.
    if (client && client->authStore().model().id() == record.id()
        && client->authStore().model().collectionName() == record.collectionName())
        client->authStore().save(client->authStore().token(), record);
    co_return record;
}

QCoro::Task<void> RecordService::remove(QString id) const
{
    auto *client = m_client;
    co_await client->send("DELETE", recordPath(m_collection, id));
}

QCoro::Task<RecordAuth> RecordService::authWithPassword(QString identity, QString password) const
{
    QPointer<PocketBaseClient> client = m_client;
    const QJsonObject body{{QStringLiteral("identity"), identity}, {QStringLiteral("password"), password}};
    const auto path = QStringLiteral("/api/collections/%1/auth-with-password")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_collection)));
    const auto answer = co_await client->send("POST", path, {}, body);
    const QJsonValue token = answer.value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw ClientException::invalidAnswer(200);
    RecordAuth auth{token.toString(), readRecord(answer.value(QStringLiteral("record")))};
    if (client)
        client->authStore().save(auth.token, auth.record);
    co_return auth;
}
