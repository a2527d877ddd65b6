#pragma once

#include "providers/update_check_provider.h"
#include "state/screen_state.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The update banner under the home app bar: shown while the shared notification state is visible
// with a version; closing it (not for a critical update) dismisses it; "Télécharger" opens the
// build's download link, or copies it when the system cannot open it.
class UpdateNotificationWidgetState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool critical READ critical NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)

public:
    explicit UpdateNotificationWidgetState(QObject *parent = nullptr);

    bool shown() const;
    bool critical() const;
    QString title() const;
    QString versionText() const;

    // The link for a build's platform word: the Android, macOS or Windows download, else the site.
    static QUrl downloadLinkFor(const QString &platform);

    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void download();

Q_SIGNALS:
    void changed();
    // What the banner's snack bar shows, and whether it tells of a failure; durationMs 0 is the
    // default duration.
    void snackRequested(const QString &message, bool failure, int durationMs);

protected:
    void attach() override;

private:
    // Whether the clipboard now holds the text.
    static bool copyToClipboard(const QString &text);

    Watched<UpdateNotificationNotifier> m_notification;
};

// The app bar's badge: shown while the refreshable check offers a newer version; a tap shows the
// banner again.
class UpdateBadgeWidgetState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool critical READ critical NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit UpdateBadgeWidgetState(QObject *parent = nullptr);

    bool shown() const;
    bool critical() const;
    QString label() const { return critical() ? QStringLiteral("Critique") : QStringLiteral("Nouveau"); }

    Q_INVOKABLE void tap();

Q_SIGNALS:
    void changed();

protected:
    void attach() override;

private:
    std::optional<UpdateInfo> offer() const;

    Watched<FutureHolder<UpdateInfo>> m_check;
};
