#pragma once

#include "rinkwright/frame/records/result.h"

#include <cstddef>
#include <cstdint>

namespace rinkwright::fuzz {

// What a team load and a schedule read made of a generated league damaged as `data`
// describes: each either succeeded or failed with the message the user would see.
struct DamagedLoad {
    int team = 0;
    Status load;
    Status schedule;
};

DamagedLoad LoadDamaged(const std::uint8_t* data, std::size_t size);

} // namespace rinkwright::fuzz
