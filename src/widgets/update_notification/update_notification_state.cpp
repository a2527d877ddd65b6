#include "update_notification_state.h"

#include "app/app_config.h"
#include "utils/link_opener.h"
#include "utils/logging.h"

#include <QClipboard>
#include <QGuiApplication>

ZERLITH_LOGGER(lcUpdateBanner, "update")

UpdateNotificationWidgetState::UpdateNotificationWidgetState(QObject *parent)
    : ScreenState(parent)
{
}

void UpdateNotificationWidgetState::attach()
{
    m_notification = container()->watch(updateNotificationProvider);
    connect(m_notification.watch(), &ProviderWatch::changed, this, &UpdateNotificationWidgetState::changed);
    Q_EMIT changed();
}

bool UpdateNotificationWidgetState::shown() const
{
    if (!m_notification)
        return false;
    const auto &state = m_notification->state();
    return state.isVisible && state.updateInfo && state.updateInfo->version;
}

bool UpdateNotificationWidgetState::critical() const
{
    return shown() && m_notification->state().updateInfo->priority == UpdatePriority::Critical;
}

QString UpdateNotificationWidgetState::title() const
{
    return critical() ? QStringLiteral("Mise à jour critique") : QStringLiteral("Nouvelle version disponible");
}

QString UpdateNotificationWidgetState::versionText() const
{
    return shown() ? QStringLiteral("v") + m_notification->state().updateInfo->version->versionNumber : QString();
}

QUrl UpdateNotificationWidgetState::downloadLinkFor(const QString &platform)
{
    const AppConfig &config = AppConfig::current();
    const QString word = platform.toLower();
    if (word == QLatin1String("android"))
        return config.downloadAndroid;
    if (word == QLatin1String("macos"))
        return config.downloadMacos;
    if (word == QLatin1String("windows"))
        return config.downloadWindows;
    return config.productSite;
}

void UpdateNotificationWidgetState::dismiss()
{
    if (m_notification)
        m_notification->dismissNotification();
}

void UpdateNotificationWidgetState::download()
{
    const QString platform = AppConfig::current().platform.toLower();
    const QUrl link = downloadLinkFor(platform);
    const QString text = link.toString();
    qCDebug(lcUpdateBanner).noquote() << "download for" << platform << text;
    if (!link.isValid() || link.isEmpty()) {
        qCWarning(lcUpdateBanner).noquote() << "the download link cannot be opened:" << text;
        copyToClipboard(text);
        Q_EMIT snackRequested(QStringLiteral("URL copiée: ") + text, false, 3000);
        return;
    }
    if (LinkOpener::openIfPossible(link))
        return;
    qCCritical(lcUpdateBanner).noquote() << "opening the download link failed:" << text;
    if (copyToClipboard(text)) {
        Q_EMIT snackRequested(QStringLiteral("Erreur d'ouverture\nURL copiée: ") + text, true, 0);
        return;
    }
    qCCritical(lcUpdateBanner).noquote() << "copying the download link failed too";
    Q_EMIT snackRequested(QStringLiteral("Erreur: Impossible d'ouvrir ou copier\n") + text, true, 0);
}

bool UpdateNotificationWidgetState::copyToClipboard(const QString &text)
{
    auto *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // The platform refuses silently: the copy holds only when the clipboard gives it back.
    return clipboard->text() == text;
}

UpdateBadgeWidgetState::UpdateBadgeWidgetState(QObject *parent)
    : ScreenState(parent)
{
}

void UpdateBadgeWidgetState::attach()
{
    m_check = container()->watch(refreshableUpdateCheckProvider);
    connect(m_check.watch(), &ProviderWatch::changed, this, &UpdateBadgeWidgetState::changed);
    Q_EMIT changed();
}

std::optional<UpdateInfo> UpdateBadgeWidgetState::offer() const
{
    if (!m_check || !m_check->state().hasValue() || !m_check->state().value().hasUpdate())
        return std::nullopt;
    return m_check->state().value();
}

bool UpdateBadgeWidgetState::shown() const
{
    return offer().has_value();
}

bool UpdateBadgeWidgetState::critical() const
{
    const auto info = offer();
    return info && info->priority == UpdatePriority::Critical;
}

void UpdateBadgeWidgetState::tap()
{
    if (const auto info = offer())
        container()->read(updateNotificationProvider)->showUpdateNotification(*info);
}
