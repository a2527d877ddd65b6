#pragma once

#include <QQuickImageProvider>

// The small line and filled icons of every screen ("image://icon/<name>/<colour>" for the library's,
// "image://icon/<set>.<name>/<colour>" for another set's; the colour as Qt writes it without its
// "#"), painted at the size asked for. Each set is a table of painters by name. An icon of one
// name, colour and size is painted once and shared, as any picture is, by every item that shows it.
class IconImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "icon";

    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // `name` ("<set>.<name>" outside the library's set) in `colour` on a transparent image of `size`
    // (nothing drawn for an unknown name).
    static QImage paint(const QString &name, const QColor &colour, QSize size);
};
