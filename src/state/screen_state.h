#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QQmlParserStatus>

// Base of the C++ state of a screen or view, made by QML. Once QML has made it, it finds the
// application scope of its engine and calls attach(), where it watches the holders it needs.
class ScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ScreenState(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;

protected:
    ProviderContainer *container() const { return m_container; }
    virtual void attach() = 0;

private:
    QPointer<ProviderContainer> m_container;
};
