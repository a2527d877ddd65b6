#pragma once

#include "models/settings.h"
#include "state/provider_container.h"

#include <optional>

using SettingsState = AsyncValue<std::optional<Settings>>;

// The signed-in user's settings record, for the settings screen: none when the user has no
// record yet. Neither operation raises; a failed read or save becomes the error state.
class SettingsNotifier : public StateNotifier<SettingsState>
{
    Q_OBJECT

public:
    // Starts reading the record at once, without waiting for it.
    SettingsNotifier();

    // Reads the record again; the state stays as it is until the answer comes.
    QCoro::Task<void> loadSettings();
    // Writes the record and publishes `settings` as given. A user without a record (the state
    // holds none, or `settings` carries no id) gets one created from its fields, and the created
    // record as the server answered it is published.
    QCoro::Task<void> updateSettings(Settings settings);

private:
    QCoro::Task<void> createSettings(Settings settings);
};

// Per user: dropped when the signed-in user changes.
extern const Provider<SettingsNotifier> settingsProvider;
