/*
 * Turns draws in [0, 1) into whole numbers, and supplies the system clock and the generator behind
 * the interfaces.
 */
#include "rinkwright/frame/toolkit/random.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace rinkwright::ui {

void Random::ReseedFrom(Clock& clock) {
    Seed(static_cast<std::uint64_t>(clock.MillisecondsSinceMidnight()));
}

int Random::Whole(int n) {
    double r = Next();
    // A faulty generator must not make 1..n draws leave their range.
    if (!(r >= 0.0) || r >= 1.0) {
        // The negated test also catches NaN, which fails every comparison. A draw replaced by 0
        // makes the result 1.
        r = 0.0;
    }
    // With n = 6, a draw of 0.5 gives floor(4.0) = 4, and 0 gives 1.
    return static_cast<int>(std::floor(n * r + 1.0));
}

std::int64_t SystemClock::MillisecondsSinceMidnight() {
    using namespace std::chrono;
    // One reading serves both the seconds and the milliseconds, so the two parts belong to the
    // same moment.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // 01:02:03.045 gives 3723 * 1000 + 45 = 3723045.
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * std::int64_t{1000} + millis;
}

double MersenneRandom::Next() {
    // 53 random bits over 2^53: exactly representable, never reaches 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

} // namespace rinkwright::ui
