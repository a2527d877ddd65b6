#pragma once

#include "stand_in_server.h"

#include <QList>
#include <QPair>
#include <QString>

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    QString fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray data;
    QList<QByteArray> headers; // every header line of the part, as it came
};

// Reading request bodies the way a web server does.
namespace FormData {

bool isUrlEncoded(const RecordedRequest &request);
bool isMultipart(const RecordedRequest &request);

// The decoded fields of an application/x-www-form-urlencoded body, in their order.
QList<QPair<QString, QString>> fields(const RecordedRequest &request);
// The first value of that field; none when it is absent.
std::optional<QString> field(const RecordedRequest &request, const QString &name);

// The parts of a multipart/form-data body, in their order.
QList<FormPart> parts(const RecordedRequest &request);

} // namespace FormData
