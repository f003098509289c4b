// Counts the bytes a test program holds through operator new, so that a test can
// assert what an operation costs in memory. Linking allocation_counter.cpp into a test
// program replaces the global operator new and delete of that program.
#pragma once

#include <cstddef>

namespace carvel::test {

// The most bytes held at once while a scope lived, above what was held when it began.
// A scope also refuses (std::bad_alloc) any allocation that would take the bytes held
// past `limit` above its start, so that a reader that regresses fails its test instead
// of exhausting the machine.
class AllocationScope {
public:
    explicit AllocationScope(std::size_t limit);
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t PeakBytes() const;
    // Whether an allocation was refused for going past the limit.
    bool Refused() const;

private:
    std::size_t base_;
    std::size_t previousLimit_;
};

} // namespace carvel::test
