#pragma once

#include <chrono>

// Every wait and period the program keeps. Tests shrink them; the program uses the defaults.
struct Timings {
    using ms = std::chrono::milliseconds;

    ms themeAnimation{200};
    ms introFade{5000};
    ms introSoundStartLimit{1000};
    ms loginCarouselPeriod{5000};
    ms loginCarouselFade{1000};
    ms heroCarouselPeriod{30000};
    ms heroCarouselFade{1000};
    // At most artworkRequestsPerWindow artwork requests start within any artworkRateWindow: 25 a
    // second, half of the rate TMDb allows, shared by every artwork look-up of the program.
    ms artworkRateWindow{200};
    int artworkRequestsPerWindow = 5;
    // Titles whose artwork one list looks up at the same time.
    int artworkLookupsAtOnce = 4;
    // Artwork that arrived is handed to the shown list at most this often.
    ms artworkBatchInterval{250};
    ms debridStatusInterval{10000};
    int debridStatusMaxChecks = 30;
    ms trackListenerDelay{1000};
    ms signupVideoDelay{100};
    ms searchDebounce{300};
    ms searchCursorDelay{10};
    ms playerOverlayHide{3000};
    // A request to the backend, TMDb or a debrid service that receives nothing for this long fails
    // as a network failure. The player gives up on a stream that makes no progress for as long.
    ms networkInactivityTimeout{30000};
    // A request to one of those services whose whole answer has not come in this long fails the
    // same way, however steadily a server trickles it. Streams are not affected.
    ms requestTimeLimit{120000};
    // A call to the platform's credential store that has not ended in this long (its daemon waits
    // for a password nobody gives) is given up: the program goes on without the store.
    ms credentialStoreTimeLimit{10000};

    static const Timings &current();
    static void setCurrent(const Timings &timings);
};
