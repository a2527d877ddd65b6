#pragma once

#include "screens/video_player/services/player.h"

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One row of the audio or subtitle dialog, read from one player entry: a readable title and a
// language code, guessed from the title when the file gives none. Immutable.
class TrackInfo
{
    Q_GADGET
    QML_VALUE_TYPE(trackInfo)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitleText CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    TrackInfo() = default;
    TrackInfo(QString id, std::optional<QString> title, std::optional<QString> language, int index);

    // Built the same way for audio and subtitle entries; `position` counts the pseudo-entries.
    static TrackInfo fromAudioTrack(const PlayerTrack &track, int position);

    const QString &id() const { return m_id; }
    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &language() const { return m_language; }
    int index() const { return m_index; }

    QString displayName() const;
    std::optional<QString> subtitle() const;
    QString subtitleText() const { return subtitle().value_or(QString()); }

    bool operator==(const TrackInfo &) const = default;

    // The code a text names ("fr" for "VF Français"), or none.
    static std::optional<QString> languageInText(const QString &text);
    static bool isValidLanguageCode(const QString &code);
    // "Français" for "fre"; a code it does not know in capitals.
    static QString languageDisplayName(const QString &code);

private:
    QString m_id;
    std::optional<QString> m_title;
    std::optional<QString> m_language;
    int m_index = 0;
};

Q_DECLARE_METATYPE(TrackInfo)
