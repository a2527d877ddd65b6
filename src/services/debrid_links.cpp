#include "debrid_links.h"

#include "app/app_config.h"

namespace DebridLinks {

namespace {

// The link when it is a plain absolute address on `base`'s scheme and port; a host is compared
// by the caller.
std::optional<QUrl> onSchemeAndPort(const QString &link, const QUrl &base)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty() || url.host().isEmpty() || base.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != base.scheme().toLower())
        return std::nullopt;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    if (defaultPort < 0 || url.port(defaultPort) != base.port(defaultPort))
        return std::nullopt;
    return url;
}

} // namespace

bool isAllDebridFileLink(const QString &link)
{
    const QUrl &base = AppConfig::current().allDebridWebBase;
    const auto url = onSchemeAndPort(link, base);
    return url && url->host().toLower() == base.host().toLower()
        && url->path(QUrl::FullyDecoded).startsWith(QLatin1String("/f/"));
}

bool isOffcloudLink(const QString &link)
{
    const QUrl &base = AppConfig::current().offcloudWebBase;
    const auto url = onSchemeAndPort(link, base);
    if (!url)
        return false;
    const QString host = url->host().toLower();
    const QString own = base.host().toLower();
    return host == own || host.endsWith(QLatin1Char('.') + own);
}

bool isDebridLink(const QString &link)
{
    return isAllDebridFileLink(link) || isOffcloudLink(link);
}

} // namespace DebridLinks
