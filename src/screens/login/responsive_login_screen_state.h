#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "background_animation_service.h"

// The login screen's own state: the background of popular titles, made and started when the
// screen has been built, ended with the screen.
class ResponsiveLoginScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(BackgroundAnimationService *backgroundService READ backgroundService CONSTANT)

public:
    explicit ResponsiveLoginScreenState(QObject *parent = nullptr);
    ~ResponsiveLoginScreenState() override;

    BackgroundAnimationService *backgroundService() const { return m_backgroundService; }

    void classBegin() override { }
    void componentComplete() override;

private:
    BackgroundAnimationService *m_backgroundService;
};
