#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Sorts a window's logical width into the layouts the views offer.
class ResponsiveHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class ScreenType { Mobile, Tablet, Desktop };
    Q_ENUM(ScreenType)

    static constexpr double mobileMaxWidth = 600; // widths below are mobile
    static constexpr double desktopMinWidth = 1024; // widths from here on are desktop

    explicit ResponsiveHelper(QObject *parent = nullptr);
    static ResponsiveHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE static ScreenType getScreenType(double width);
    Q_INVOKABLE static bool shouldUseMobileUI(double width);
};

using ScreenType = ResponsiveHelper::ScreenType;
