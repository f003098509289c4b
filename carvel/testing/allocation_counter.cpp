/*
 * Keeps a running total of the bytes a program has asked for through operator new, in atomics
 * shared by all threads. The forms of new defined here lead to Allocate, which checks the ceiling,
 * writes a small header in front of the block and raises the peak; the deletes lead to Release,
 * which reads that header back. A scope stores just its starting total and the earlier ceiling, so
 * the peak and the refusal flag are shared, and an inner scope resets them for the outer one.
 */
#include "carvel/testing/allocation_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
// The largest size_t stands for no limit until a scope lowers it.
std::atomic<std::size_t> ceiling{static_cast<std::size_t>(-1)};
std::atomic<bool> refused{false};

// Every block carries its size in front, at the alignment the caller asked for.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    const std::size_t front = alignment > kHeader ? alignment : kHeader;
    const std::size_t now = held.load(std::memory_order_relaxed);
    // Compares by subtraction so that a huge size cannot wrap a sum: with a ceiling of 1000 and
    // 900 held, 100 bytes pass and 101 are refused. The min keeps the room left at zero when more
    // is held than the ceiling.
    if (size > ceiling.load(std::memory_order_relaxed) - std::min(now, ceiling.load()) ||
        size > static_cast<std::size_t>(-1) - front) {
        refused = true;
        if (nothrow) {
            return nullptr;
        }
        throw std::bad_alloc();
    }
    // aligned_alloc wants a multiple of the alignment: 100 bytes at alignment 64 take 192, the
    // first 64 of them for the header.
    void* raw = front > kHeader
                    ? std::aligned_alloc(front, ((size + front + front - 1) / front) * front)
                    : std::malloc(size + front);
    if (raw == nullptr) {
        if (nothrow) {
            return nullptr;
        }
        throw std::bad_alloc();
    }
    auto* bytes = static_cast<unsigned char*>(raw);
    *reinterpret_cast<std::size_t*>(bytes + front - sizeof(std::size_t)) = size;
    *reinterpret_cast<std::size_t*>(bytes + front - 2 * sizeof(std::size_t)) = front;
    const std::size_t total = held.fetch_add(size) + size;
    std::size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop also ends when another thread has recorded a
    // higher peak.
    while (total > seen && !peak.compare_exchange_weak(seen, total)) {
    }
    return bytes + front;
}

void Release(void* p) {
    if (p == nullptr) {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(p);
    const std::size_t size = *reinterpret_cast<std::size_t*>(bytes - sizeof(std::size_t));
    const std::size_t front = *reinterpret_cast<std::size_t*>(bytes - 2 * sizeof(std::size_t));
    held.fetch_sub(size);
    // Stepping back by the stored front gives the address that malloc or aligned_alloc returned,
    // the one free needs.
    std::free(bytes - front);
}

} // namespace

namespace carvel::test {

AllocationScope::AllocationScope(std::size_t limit)
    : base_(held.load()), previousLimit_(ceiling.load()) {
    peak = base_;
    refused = false;
    ceiling = base_ + limit;
}

AllocationScope::~AllocationScope() {
    // Scopes must end in the reverse of the order they began, or an outdated ceiling comes back.
    ceiling = previousLimit_;
}

std::size_t AllocationScope::PeakBytes() const {
    const std::size_t top = peak.load();
    // An inner scope can restart the peak below this base, after memory was released; that gives 0
    // instead of wrapping.
    return top > base_ ? top - base_ : 0;
}

bool AllocationScope::Refused() const {
    return refused.load();
}

} // namespace carvel::test

void* operator new(std::size_t size) {
    return Allocate(size, kHeader, false);
}
void* operator new[](std::size_t size) {
    return Allocate(size, kHeader, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kHeader, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, kHeader, true);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment), false);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
