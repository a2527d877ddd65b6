#pragma once

#include "auth_store.h"
#include "client_exception.h"
#include "models/record_model.h"
#include "services/http/http_client.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

struct ListOptions {
    QString filter; // built with pbFilter()
    QString sort;
    bool skipTotal = false;
};

struct ResultList {
    int page = 1;
    int perPage = 0;
    int totalItems = 0;
    int totalPages = 0;
    QList<RecordModel> items;
};

// A file for a record's file field (`field`); `fileName` is the stored name's base.
using FilePart = Http::FilePart;

struct RecordAuth {
    QString token;
    RecordModel record;
};

class PocketBaseClient;

// The record operations of one collection. A light handle: it can be made on the fly with
// PocketBaseClient::collection() and dropped at once, even while its requests run.
class RecordService
{
public:
    RecordService(PocketBaseClient *client, QString collection)
        : m_client(client)
        , m_collection(std::move(collection))
    {
    }

    QCoro::Task<ResultList> getList(int page = 1, int perPage = 30, ListOptions options = {}) const;
    // Every record, page after page (at most 500 records each) until a short or empty page or the
    // last page the server announces. A list longer than 200 pages fails. Once the first page has
    // told how many there are, a few pages are asked for at a time; they are taken in order.
    QCoro::Task<QList<RecordModel>> getFullList(int batch = 500, ListOptions options = {}) const;
    // The same read, each page handed to `eachPage` in order as soon as it and those before it
    // are in, so that a caller can work on the first pages while the later ones come.
    using PageReader = std::function<void(const QList<RecordModel> &page)>;
    QCoro::Task<void> readFullList(int batch, ListOptions options, PageReader eachPage) const;
    // The first record matching the filter; a ClientException with status 404 when there is none.
    QCoro::Task<RecordModel> getFirstListItem(QString filter, ListOptions options = {}) const;
    QCoro::Task<RecordModel> getOne(QString id) const;
    QCoro::Task<RecordModel> create(QJsonObject body, QList<FilePart> files = {}) const;
    QCoro::Task<RecordModel> update(QString id, QJsonObject body, QList<FilePart> files = {}) const;
    QCoro::Task<void> remove(QString id) const;
    QCoro::Task<RecordAuth> authWithPassword(QString identity, QString password) const;

private:
    PocketBaseClient *m_client;
    QString m_collection;
};

// Our client of the backend's REST API. Every request is built in buildRequest() and every answer
// is judged in one place; failures are raised as ClientException.
class PocketBaseClient : public QObject
{
    Q_OBJECT

public:
    explicit PocketBaseClient(QUrl baseUrl, QString language = QStringLiteral("en-US"), QObject *parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }
    AuthStore &authStore() { return m_authStore; }

    RecordService collection(const QString &name) { return RecordService(this, name); }

    // The address of a stored file, readable by a plain GET.
    QUrl fileUrl(const QString &collection, const QString &recordId, const QString &fileName) const;

    QCoro::Task<QJsonObject> send(
        QByteArray verb, QString path, QUrlQuery query = {}, QJsonObject body = {}, QList<FilePart> files = {});

    QNetworkAccessManager *network() { return &m_network; }

private:
    QNetworkRequest buildRequest(const QString &path, const QUrlQuery &query) const;

    QUrl m_baseUrl;
    QString m_language;
    QNetworkAccessManager m_network;
    AuthStore m_authStore;
};
