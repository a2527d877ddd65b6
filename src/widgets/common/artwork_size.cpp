#include "artwork_size.h"

#include <QtMath>

#include <algorithm>

ArtworkSize::ArtworkSize(QObject *parent)
    : QObject(parent)
{
}

ArtworkSize *ArtworkSize::create(QQmlEngine *, QJSEngine *)
{
    return new ArtworkSize;
}

int ArtworkSize::decodedLength(double length, double devicePixelRatio, int step)
{
    const int unit = std::max(step, 1);
    return std::max(1, qCeil(length * devicePixelRatio / unit)) * unit;
}

QSize ArtworkSize::decodedSize(double width, double height, double devicePixelRatio, int step)
{
    return { decodedLength(width, devicePixelRatio, step), decodedLength(height, devicePixelRatio, step) };
}
