#pragma once

#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The size a picture is decoded at: the box it fills in device pixels, each side rounded up to a
// whole number of steps (one at least), so that resizing the window reloads it only now and then.
class ArtworkSize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ArtworkSize(QObject *parent = nullptr);
    static ArtworkSize *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // One side, of `length` logical pixels.
    Q_INVOKABLE static int decodedLength(double length, double devicePixelRatio, int step);
    // A box of `width` by `height` logical pixels, as the integer size an image's sourceSize is.
    Q_INVOKABLE static QSize decodedSize(double width, double height, double devicePixelRatio, int step);
};
