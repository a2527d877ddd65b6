#pragma once

#include <QQuickAsyncImageProvider>

// Web pictures for Artwork ("image://artwork/<address, percent-encoded>"): fetched, decoded in the
// fetching thread at the size asked for (covering it, as a cropped fill shows it), and handed to
// the scene graph as a texture factory that lets go of the decoded pixels once their texture is
// made. The factory keeps the picture's compressed bytes, a small part of the decoded size, so
// that it can decode the picture again whenever a texture has to be made again: for another
// window, or after the scene graph was rebuilt (a lost graphics device).
class ArtworkImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "artwork";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The size a picture of `pictureSize` is decoded at to cover `requested` with its proportions
    // kept (either side 0 or less: the picture's own size; never larger than the picture).
    static QSize coveringSize(QSize pictureSize, QSize requested);
};
