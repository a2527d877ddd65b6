#include "app_config.h"

#include "app_config_defaults.h"

namespace {

AppConfig &currentConfig()
{
    static AppConfig config = AppConfig::defaults();
    return config;
}

} // namespace

AppConfig AppConfig::defaults()
{
    AppConfig c;
    c.appVersion = QStringLiteral(ZERLITH_VERSION_TEXT);
    c.buildNumber = QStringLiteral(ZERLITH_BUILD_NUMBER_TEXT).toInt();
    c.backendUrl = QUrl(QStringLiteral(ZERLITH_BACKEND_URL_TEXT));
    c.tmdbApiBase = QUrl(QStringLiteral(ZERLITH_TMDB_API_BASE_TEXT));
    c.tmdbApiKey = QStringLiteral(ZERLITH_TMDB_API_KEY_TEXT);
    c.tmdbImageApiKey = QStringLiteral(ZERLITH_TMDB_IMAGE_API_KEY_TEXT);
    c.tmdbImageBase = QUrl(QStringLiteral(ZERLITH_TMDB_IMAGE_BASE_TEXT));
    c.allDebridApiBase = QUrl(QStringLiteral(ZERLITH_ALLDEBRID_API_BASE_TEXT));
    c.allDebridWebBase = QUrl(QStringLiteral(ZERLITH_ALLDEBRID_WEB_BASE_TEXT));
    c.offcloudApiBase = QUrl(QStringLiteral(ZERLITH_OFFCLOUD_API_BASE_TEXT));
    c.offcloudWebBase = QUrl(QStringLiteral(ZERLITH_OFFCLOUD_WEB_BASE_TEXT));
    c.offcloudLinkMarker = c.offcloudWebBase.host() + QLatin1Char('/');
    c.allDebridFileLinkMarker = c.allDebridWebBase.host() + QStringLiteral("/f/");
    c.productSite = QUrl(QStringLiteral(ZERLITH_PRODUCT_SITE_TEXT));
    c.downloadWindows = QUrl(QStringLiteral(ZERLITH_DOWNLOAD_WINDOWS_TEXT));
    c.downloadMacos = QUrl(QStringLiteral(ZERLITH_DOWNLOAD_MACOS_TEXT));
    c.downloadAndroid = QUrl(QStringLiteral(ZERLITH_DOWNLOAD_ANDROID_TEXT));
    c.fallbackVersion = QStringLiteral("0.3.0");
    c.platform = QStringLiteral("windows");
    c.buildType = QStringLiteral("desktop");
    c.credentialStoreService = QStringLiteral("Zerlith");
    c.debridAgent = QStringLiteral("Zerlith");
    c.playerUserAgent = QStringLiteral("Zerlith/1.0");
    return c;
}

const AppConfig &AppConfig::current()
{
    return currentConfig();
}

void AppConfig::setCurrent(const AppConfig &config)
{
    currentConfig() = config;
}
