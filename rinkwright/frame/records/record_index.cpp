/*
 * Finds how far it is from an offset to the next record start in use, separately for each kind of
 * pointer in a key record. Update keeps the last seen starts per key record in records_ and the
 * same starts, sorted and with duplicates, in starts_, which Room searches. Room reflects the key
 * bytes last given to Update, so Update has to run again after they change.
 */
#include "rinkwright/frame/records/record_index.h"

#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"

#include <algorithm>

namespace rinkwright {
namespace {

// The attribute, career and season pointers follow one another, four bytes each.
constexpr std::size_t kFirstPointer = key_layout::kAttributePointerByte - 1;

} // namespace

void RecordIndex::Update(ByteView key) {
    const std::size_t count = key.size() / key_layout::kRecordSize;
    const auto startsOf = [&](std::size_t r) {
        Starts now{};
        for (std::size_t k = 0; k < kKinds; ++k) {
            // Counting records from 0, the second pointer of record 2 is read at 2 * 60 + 36 + 4 =
            // 160.
            const std::uint32_t offset =
                LoadU24(key, r * key_layout::kRecordSize + kFirstPointer + 4 * k);
            now[k] = offset >= pointer_layout::kLoadEmptyLimit ? kNone : offset;
        }
        return now;
    };
    if (records_.empty()) {
        // The first build: every record at once, sorted once.
        records_.resize(count);
        for (std::size_t r = 0; r < count; ++r) {
            records_[r] = startsOf(r);
            for (std::size_t k = 0; k < kKinds; ++k) {
                if (records_[r][k] != kNone) {
                    starts_[k].push_back(records_[r][k]);
                }
            }
        }
        for (auto& starts : starts_) {
            std::sort(starts.begin(), starts.end());
        }
        return;
    }
    // Takes out one copy per call, since records may share a start and the others still need
    // theirs. The search result is erased unchecked, so s must hold starts that were put in
    // before.
    auto drop = [this](const Starts& s) {
        for (std::size_t k = 0; k < kKinds; ++k) {
            if (s[k] != kNone) {
                auto& starts = starts_[k];
                starts.erase(std::lower_bound(starts.begin(), starts.end(), s[k]));
            }
        }
    };
    for (std::size_t r = count; r < records_.size(); ++r) {
        drop(records_[r]);
    }
    records_.resize(count, Starts{kNone, kNone, kNone});
    for (std::size_t r = 0; r < count; ++r) {
        const Starts now = startsOf(r);
        if (now == records_[r]) {
            continue;
        }
        drop(records_[r]);
        for (std::size_t k = 0; k < kKinds; ++k) {
            if (now[k] != kNone) {
                auto& starts = starts_[k];
                starts.insert(std::upper_bound(starts.begin(), starts.end(), now[k]), now[k]);
            }
        }
        records_[r] = now;
    }
}

std::uint64_t RecordIndex::Room(Kind kind, std::uint32_t offset) const {
    const auto& starts = starts_[static_cast<std::size_t>(kind)];
    // The search is for a strictly greater start, so a shared one isn't its own neighbour: with
    // starts 0, 120, 120 and 300, offset 120 has room for 180. With no later start the answer is
    // UINT64_MAX.
    const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
    return next == starts.end() ? UINT64_MAX : std::uint64_t{*next} - offset;
}

} // namespace rinkwright
