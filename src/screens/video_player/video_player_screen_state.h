#pragma once

#include "models/media.h"

#include <QCoroTask>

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
    // The shown error is a link the debrid service no longer unlocks.
    Q_PROPERTY(bool linkRefused READ linkRefused NOTIFY newLinkChanged)
    // "Get a new link" runs: the record is processed again and plays once it is ready.
    Q_PROPERTY(bool gettingNewLink READ gettingNewLink NOTIFY newLinkChanged)
    // What the error view says of the new link: under way, or why there is none.
    Q_PROPERTY(QString newLinkText READ newLinkText NOTIFY newLinkChanged)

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
    bool linkRefused() const;
    bool gettingNewLink() const { return m_gettingNewLink; }
    QString newLinkText() const { return m_newLinkText; }

    // The error view's "Get a new link", for a link the debrid service no longer unlocks: the
    // record is processed again on itself ("processing" for every screen that shows it) and the
    // player waits, then plays the new link where the old one stopped.
    Q_INVOKABLE void getNewLink();

Q_SIGNALS:
    void mediaChanged();
    void newLinkChanged();

private:
    static QCoro::Task<void> processAgain(QPointer<VideoPlayerScreenState> self, QString mediaId);
    static QCoro::Task<void> playNewLink(QPointer<VideoPlayerScreenState> self, QString mediaId);
    void endNewLink(const QString &text);

    bool m_gettingNewLink = false;
    QString m_newLinkText;
    std::optional<Media> m_media;
    QPointer<VideoPlayerController> m_controller;
};
