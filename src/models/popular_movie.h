#pragma once

#include <QString>
#include <QVariantMap>

// One title of the login screen's carousel.
struct PopularMovie {
    int id = 0; // the TMDb id, carried along
    QString title;
    QString posterPath; // a TMDb image path beginning with "/"

    // The full-size poster on the configured TMDb image host.
    QString posterUrl() const;

    // The form QML reads: id, title, posterPath and posterUrl.
    QVariantMap toVariantMap() const;

    friend bool operator==(const PopularMovie &, const PopularMovie &) = default;
};
