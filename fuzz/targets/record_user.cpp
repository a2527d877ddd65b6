// A record of `users` as the backend sends it (the signed-in user's own record).
#include "fuzz_input.h"

#include "models/user.h"

#include <stdexcept>

FUZZ_TARGET
{
    const auto json = FuzzInput::jsonObject(FuzzInput::bytes(data, size));
    if (!json)
        return 0;
    try {
        const User user = User::fromJson(*json);
        (void)user.toJson();
    } catch (const std::invalid_argument &) {
        // a record of the wrong shape is refused
    }
    return 0;
}
