#include "form_data.h"

#include <QUrl>

namespace FormData {

namespace {

QByteArray contentType(const RecordedRequest &request)
{
    return request.header("Content-Type");
}

// A parameter of a header value: `boundary="x"`, `name="files[]"`. A ';' inside quotes belongs to
// the value.
QByteArray parameter(const QByteArray &value, const QByteArray &name)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    bool quoted = false;
    for (const char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    pieces.append(piece);
    for (const auto &candidate : pieces) {
        const QByteArray trimmed = candidate.trimmed();
        if (!trimmed.startsWith(name + '='))
            continue;
        QByteArray found = trimmed.mid(name.size() + 1);
        if (found.size() >= 2 && found.startsWith('"') && found.endsWith('"'))
            // Quotes and line breaks inside a quoted value travel percent-encoded, as browsers send them.
            found = found.mid(1, found.size() - 2).replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n");
        return found;
    }
    return {};
}

} // namespace

bool isUrlEncoded(const RecordedRequest &request)
{
    return contentType(request).startsWith("application/x-www-form-urlencoded");
}

bool isMultipart(const RecordedRequest &request)
{
    return contentType(request).startsWith("multipart/form-data");
}

QList<QPair<QString, QString>> fields(const RecordedRequest &request)
{
    QList<QPair<QString, QString>> found;
    if (request.body.isEmpty())
        return found;
    const QList<QByteArray> pairs = request.body.split('&');
    for (const auto &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        found.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return found;
}

std::optional<QString> field(const RecordedRequest &request, const QString &name)
{
    const auto all = fields(request);
    for (const auto &[key, value] : all)
        if (key == name)
            return value;
    return std::nullopt;
}

QList<FormPart> parts(const RecordedRequest &request)
{
    QList<FormPart> found;
    const QByteArray boundary = parameter(contentType(request), "boundary");
    if (boundary.isEmpty())
        return found;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        start += 2; // the line break after the delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = body.mid(start, next - start);
        const qsizetype headersEnd = part.indexOf("\r\n\r\n");
        FormPart parsed;
        const QList<QByteArray> headerLines = part.left(headersEnd).split('\n');
        for (const auto &line : headerLines) {
            const QByteArray header = line.trimmed();
            if (!header.isEmpty())
                parsed.headers.append(header);
            if (header.toLower().startsWith("content-disposition:")) {
                parsed.name = QString::fromUtf8(parameter(header, "name"));
                parsed.fileName = QString::fromUtf8(parameter(header, "filename"));
            } else if (header.toLower().startsWith("content-type:")) {
                parsed.contentType = header.mid(13).trimmed();
            }
        }
        parsed.data = headersEnd < 0 ? QByteArray() : part.mid(headersEnd + 4);
        found.append(parsed);
        at = next + 2;
    }
    return found;
}

} // namespace FormData
