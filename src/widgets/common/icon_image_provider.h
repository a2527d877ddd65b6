#pragma once

#include <QQuickImageProvider>

// The library screens' small line and filled icons ("image://icon/<name>/<colour>", the colour as
// Qt writes it without its "#"), painted at the size asked for. An icon of one name, colour and
// size is painted once and shared, as any picture is, by every item that shows it.
class IconImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "icon";

    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // `name` in `colour` on a transparent image of `size` (nothing drawn for an unknown name).
    static QImage paint(const QString &name, const QColor &colour, QSize size);
};
