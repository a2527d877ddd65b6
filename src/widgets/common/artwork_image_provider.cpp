#include "artwork_image_provider.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QQuickWindow>

namespace {

struct Decoded
{
    QImage image;
    QString error;
};

Decoded decode(const QByteArray &bytes, QSize requested)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = ArtworkImageProvider::coveringSize(reader.size(), requested);
    if (size.isValid() && size != reader.size())
        reader.setScaledSize(size);
    Decoded decoded;
    decoded.image = reader.read();
    if (decoded.image.isNull())
        decoded.error = reader.errorString();
    return decoded;
}

// Holds the decoded picture until its first texture is made, and the compressed bytes for as long
// as the picture is cached, to decode it again for any later texture.
class ArtworkTextureFactory : public QQuickTextureFactory
{
public:
    ArtworkTextureFactory(QByteArray bytes, QSize requested, QImage image)
        : m_bytes(std::move(bytes))
        , m_requested(requested)
        , m_size(image.size())
        , m_byteCount(int(image.sizeInBytes()))
        , m_image(std::move(image))
    {
    }

    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        const QImage picture = decoded(Hold::LetGo);
        if (picture.isNull())
            return nullptr;
        return window->createTextureFromImage(picture, QQuickWindow::TextureCanUseAtlas);
    }

    QSize textureSize() const override { return m_size; }
    int textureByteCount() const override { return m_byteCount; }

    QImage image() const override { return decoded(Hold::Keep); }

private:
    enum class Hold { Keep, LetGo };

    // The decoded picture while it is held (let go of with LetGo), else decoded again from the
    // compressed bytes, outside the lock.
    QImage decoded(Hold hold) const
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_image.isNull())
                return hold == Hold::LetGo ? std::exchange(m_image, QImage()) : m_image;
        }
        return decode(m_bytes, m_requested).image;
    }

    const QByteArray m_bytes;
    const QSize m_requested;
    const QSize m_size;
    const int m_byteCount;
    mutable QMutex m_mutex; // textures are made on the render thread
    mutable QImage m_image;
};

// One network access manager for each thread that asks for pictures (the image reader's).
QNetworkAccessManager &networkForThisThread()
{
    thread_local QNetworkAccessManager network;
    return network;
}

class ArtworkResponse : public QQuickImageResponse
{
public:
    ArtworkResponse(const QUrl &address, QSize requested)
        : m_requested(requested)
    {
        if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
            m_error = QStringLiteral("Not a web picture: %1").arg(address.toDisplayString());
            QMetaObject::invokeMethod(this, &ArtworkResponse::finished, Qt::QueuedConnection);
            return;
        }
        m_reply = networkForThisThread().get(QNetworkRequest(address));
        connect(m_reply, &QNetworkReply::finished, this, &ArtworkResponse::received);
    }

    ~ArtworkResponse() override
    {
        if (m_reply)
            m_reply->deleteLater();
    }

    // Asked once the response has finished; the picture moves into the factory, so that nothing
    // here holds on to its pixels while the response waits to be deleted.
    QQuickTextureFactory *textureFactory() const override
    {
        if (m_image.isNull())
            return nullptr;
        return new ArtworkTextureFactory(std::exchange(m_bytes, {}), m_requested, std::exchange(m_image, {}));
    }

    QString errorString() const override { return m_error; }

    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    void received()
    {
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            m_error = reply->errorString();
        } else {
            m_bytes = reply->readAll();
            Decoded decoded = decode(m_bytes, m_requested);
            m_image = std::move(decoded.image);
            m_error = decoded.error;
            if (m_image.isNull())
                m_bytes.clear();
        }
        emit finished();
    }

    const QSize m_requested;
    QPointer<QNetworkReply> m_reply;
    mutable QByteArray m_bytes;
    mutable QImage m_image;
    QString m_error;
};

} // namespace

QQuickImageResponse *ArtworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // The id comes partly decoded (what Artwork encoded as a whole, less the escapes a URL may show
    // decoded, such as spaces); decoding the rest and reading it tolerantly gives the address back.
    return new ArtworkResponse(QUrl(QUrl::fromPercentEncoding(id.toUtf8())), requestedSize);
}

QSize ArtworkImageProvider::coveringSize(QSize pictureSize, QSize requested)
{
    if (!pictureSize.isValid() || pictureSize.isEmpty() || requested.width() <= 0 || requested.height() <= 0)
        return pictureSize;
    const QSize covering = pictureSize.scaled(requested, Qt::KeepAspectRatioByExpanding);
    return covering.width() >= pictureSize.width() ? pictureSize : covering;
}
