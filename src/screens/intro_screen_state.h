#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class SoundPlayer;

// The opening screen: the logo and version show faint at once, the intro sound starts, then they
// fade in the rest of the way, then the intro completes; a tap completes it at once.
// IntroScreen.qml creates it and binds to it; the intro starts when that screen has been built.
class IntroScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(int fadeDuration READ fadeDuration CONSTANT)
    Q_PROPERTY(double fade READ fade NOTIFY fadeChanged)

public:
    static inline const QString introSound = QStringLiteral("open.mp3");
    // The content's opacity from the first frame until the sound has started: faint, but the logo
    // already recognisable, so that the opening never shows an empty page.
    static constexpr double firstOpacity = 0.2;

    explicit IntroScreenState(QObject *parent = nullptr);
    ~IntroScreenState() override;

    // "v0.3.0", or empty until the version is known.
    QString versionText() const { return m_versionText; }
    // In milliseconds.
    int fadeDuration() const { return int(m_fadeDuration.count()); }
    // The content's opacity: firstOpacity, then up to 1 along the fade's curve.
    double fade() const { return m_fade; }

    SoundPlayer *soundPlayer() const { return m_sound; }

    // Stops the sound and emits completed(), once per intro; later calls do nothing.
    Q_INVOKABLE void completeIntro();

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void versionTextChanged();
    void fadeChanged();
    void completed();

private:
    QCoro::Task<void> startIntro();
    QCoro::Task<void> loadVersion();
    void setFade(const QVariant &value);

    SoundPlayer *m_sound;
    std::chrono::milliseconds m_fadeDuration;
    QString m_versionText;
    double m_fade = firstOpacity;
    bool m_started = false;
    bool m_completed = false;
};
