#include "timings.h"

namespace {

Timings &currentTimings()
{
    static Timings timings;
    return timings;
}

} // namespace

const Timings &Timings::current()
{
    return currentTimings();
}

void Timings::setCurrent(const Timings &timings)
{
    currentTimings() = timings;
}
