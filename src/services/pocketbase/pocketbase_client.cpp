#include "pocketbase_client.h"

#include "utils/logging.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <deque>

ZERLITH_LOGGER(lcPocketBase, "pocketbase")

namespace {

// The backend gives at most this many records per page.
constexpr int maxPerPage = 500;
// A full list reads no more pages than this, whatever the server announces.
constexpr int maxFullListPages = 200;
// A full list asks for this many pages at a time once the first has told how many there are.
constexpr int pagesInFlight = 4;

QString recordsPath(const QString &collection)
{
    return QStringLiteral("/api/collections/") + Http::segment(collection) + QStringLiteral("/records");
}

QString recordPath(const QString &collection, const QString &id)
{
    return recordsPath(collection) + QLatin1Char('/') + Http::segment(id);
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

} // namespace

PocketBaseClient::PocketBaseClient(QUrl baseUrl, QString language, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_language(std::move(language))
{
}

QUrl PocketBaseClient::fileUrl(const QString &collection, const QString &recordId, const QString &fileName) const
{
    return Http::join(m_baseUrl,
        QStringLiteral("/api/files/") + Http::segment(collection) + QLatin1Char('/') + Http::segment(recordId)
            + QLatin1Char('/') + Http::segment(fileName));
}

QNetworkRequest PocketBaseClient::buildRequest(const QString &path, const QUrlQuery &query) const
{
    QUrl url = Http::join(m_baseUrl, path);
    url.setQuery(query);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", m_language.toUtf8());
    if (!m_authStore.token().isEmpty())
        request.setRawHeader("Authorization", m_authStore.token().toUtf8());
    return request;
}

QCoro::Task<QJsonObject> PocketBaseClient::send(
    QByteArray verb, QString path, QUrlQuery query, QJsonObject body, QList<FilePart> files)
{
    QNetworkRequest request = buildRequest(path, query);
    QByteArray json;
    QHttpMultiPart *multipart = nullptr;
    if (!files.isEmpty()) {
        multipart = Http::multipart(files, QStringLiteral("@jsonPayload"), body);
    } else if (verb != "GET" && verb != "DELETE") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    qCDebug(lcPocketBase).noquote() << verb << path;
    const Http::Answer answer = co_await Http::send(&m_network, request, verb, json, multipart);

    if (answer.tooLarge) {
        qCWarning(lcPocketBase).noquote() << verb << path << "answered with more than" << Http::answerSizeLimit << "bytes";
        throw ClientException::invalidAnswer(0);
    }
    if (answer.failure) {
        // A redirect to another server (never followed: the request carries the token or the
        // password) keeps its status; otherwise no answer came.
        const auto failure = answer.redirectRefused ? ClientException(answer.status, {}, *answer.failure)
                                                    : ClientException::networkFailure(*answer.failure);
        qCWarning(lcPocketBase).noquote() << verb << path << "failed:" << failure.toString();
        throw failure;
    }
    QJsonObject decoded;
    if (!answer.body.isEmpty()) {
        const auto object = Http::jsonObject(answer.body);
        if (!object) {
            qCWarning(lcPocketBase).noquote()
                << verb << path << "answered" << answer.status << "with a body that is not JSON";
            throw ClientException::invalidAnswer(answer.status);
        }
        decoded = *object;
    }
    if (answer.status >= 400) {
        ClientException failure(answer.status, decoded);
        qCDebug(lcPocketBase).noquote() << verb << path << "refused:" << failure.toString();
        throw failure;
    }
    co_return decoded;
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
    QList<RecordModel> all;
    co_await self.readFullList(batch, std::move(options), [&all](const QList<RecordModel> &page) { all.append(page); });
    co_return all;
}

QCoro::Task<void> RecordService::readFullList(int batch, ListOptions options, PageReader eachPage) const
{
    const RecordService self = *this;
    const int perPage = std::clamp(batch, 1, maxPerPage);
    const auto tooLong = [&self] {
        qCWarning(lcPocketBase).noquote()
            << "a full list of" << self.m_collection << "ran past" << maxFullListPages << "pages";
        return ClientException(200,
            QJsonObject{{QStringLiteral("message"), QStringLiteral("The list has more pages than a full read takes.")}});
    };
    const ResultList first = co_await self.getList(1, perPage, options);
    eachPage(first.items);
    const int lastPage = first.totalPages;
    if (first.items.size() < perPage || (lastPage > 0 && lastPage <= 1))
        co_return;
    // The first page brings the page count; counting again for every later page would only cost
    // the server time. The announced count is only an upper bound: an empty or short page is the
    // last one. Up to `pagesInFlight` pages are asked for at once and taken in order; the pages
    // after a short one are dropped, so a server announcing too many costs at most three requests
    // more.
    ListOptions pageOptions = options;
    pageOptions.skipTotal = true;
    const int knownLast = lastPage > 0 ? std::min(lastPage, maxFullListPages) : maxFullListPages;
    std::deque<QCoro::Task<ResultList>> inFlight;
    int asked = 1;
    const auto askMore = [&] {
        while (int(inFlight.size()) < pagesInFlight && asked < knownLast)
            inFlight.push_back(self.getList(++asked, perPage, pageOptions));
    };
    askMore();
    for (int page = 2;; ++page) {
        if (inFlight.empty()) {
            if (lastPage > 0 && page > lastPage)
                break;
            throw tooLong();
        }
        QCoro::Task<ResultList> next = std::move(inFlight.front());
        inFlight.pop_front();
        const ResultList list = co_await std::move(next);
        eachPage(list.items);
        if (list.items.size() < perPage || (lastPage > 0 && page >= lastPage))
            break;
        askMore();
    }
}

QCoro::Task<RecordModel> RecordService::getFirstListItem(QString filter, ListOptions options) const
{
    const RecordService self = *this;
    options.filter = std::move(filter);
    options.skipTotal = true;
    const ResultList list = co_await self.getList(1, 1, options);
    if (list.items.isEmpty())
        throw ClientException(404,
            QJsonObject{{QStringLiteral("code"), 404},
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
    const auto path
        = QStringLiteral("/api/collections/") + Http::segment(m_collection) + QStringLiteral("/auth-with-password");
    const auto answer = co_await client->send("POST", path, {}, body);
    const QJsonValue token = answer.value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw ClientException::invalidAnswer(200);
    RecordAuth auth{token.toString(), readRecord(answer.value(QStringLiteral("record")))};
    if (client)
        client->authStore().save(auth.token, auth.record);
    co_return auth;
}
