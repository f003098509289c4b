#pragma once

#include <cstdint>
#include <random>

// Random draws and the clock behind interfaces, so that a test can script every draw and
// every reseeding.

namespace rinkwright::ui {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since midnight, local time: what the generator is reseeded from.
    virtual std::int64_t MillisecondsSinceMidnight() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // Uniform in [0, 1).
    virtual double Next() = 0;
    virtual void Seed(std::uint64_t seed) = 0;

    void ReseedFrom(Clock& clock);
    // A whole number from 1 to n: the whole part of n * r + 1.
    int Whole(int n);
};

class SystemClock final : public Clock {
public:
    std::int64_t MillisecondsSinceMidnight() override;
};

class MersenneRandom final : public Random {
public:
    explicit MersenneRandom(std::uint64_t seed = 0) : engine_(seed) {}
    double Next() override;
    void Seed(std::uint64_t seed) override { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

} // namespace rinkwright::ui
