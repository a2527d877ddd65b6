#pragma once

#include <QString>
#include <QUrl>

// Every implementation setting of the program. The defaults are fixed when the build is configured;
// the program never changes them at run time. Tests install their own values before any service
// that reads them is created.
struct AppConfig {
    QString appVersion;
    int buildNumber = 0;

    QUrl backendUrl;

    QUrl tmdbApiBase;
    QString tmdbApiKey; // metadata requests
    QString tmdbImageApiKey; // artwork requests
    QUrl tmdbImageBase;

    QUrl allDebridApiBase;
    QUrl allDebridWebBase;
    QUrl offcloudApiBase;
    QUrl offcloudWebBase;
    QString offcloudLinkMarker; // a link holding it is played as stored
    QString allDebridFileLinkMarker; // a link holding it is unlocked before playing

    QUrl productSite;
    QUrl downloadWindows;
    QUrl downloadMacos;
    QUrl downloadAndroid;

    QString fallbackVersion;
    QString platform;
    QString buildType;

    QString credentialStoreService; // the name the remembered password is kept under

    QString debridAgent;
    QString playerUserAgent;

    static AppConfig defaults();

    static const AppConfig &current();
    static void setCurrent(const AppConfig &config);
};
