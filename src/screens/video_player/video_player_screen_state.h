#pragma once

#include "models/media.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class VideoPlayerController;

// The state of one player screen: the record it plays and the controller that plays it. The
// controller is made when the record is given (once) and disposed with the screen.
class VideoPlayerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // A Media, or a record's fields as the backend gives them.
    Q_PROPERTY(QVariant media READ mediaValue WRITE setMediaValue NOTIFY mediaChanged)
    Q_PROPERTY(QString title READ title NOTIFY mediaChanged)
    Q_PROPERTY(VideoPlayerController *controller READ controller NOTIFY mediaChanged)
    Q_PROPERTY(int overlayFadeDuration READ overlayFadeDuration CONSTANT)
    Q_PROPERTY(int overlayHideDelay READ overlayHideDelay CONSTANT)

public:
    explicit VideoPlayerScreenState(QObject *parent = nullptr);
    ~VideoPlayerScreenState() override;

    void setMedia(const Media &media);
    QVariant mediaValue() const;
    void setMediaValue(const QVariant &value);

    QString title() const;
    VideoPlayerController *controller() const { return m_controller; }

    int overlayFadeDuration() const { return 300; }
    int overlayHideDelay() const;

Q_SIGNALS:
    void mediaChanged();

private:
    std::optional<Media> m_media;
    QPointer<VideoPlayerController> m_controller;
};
