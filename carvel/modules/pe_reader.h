// Resources of PE32 and PE32+ modules, read from the file's bytes through the section
// table; nothing is mapped or run.
#pragma once

#include "carvel/io/byte_source.h"
#include "carvel/modules/module.h"

#include <cstdint>
#include <memory>

namespace carvel {

// `peOffset` is where the "PE\0\0" signature was found (the MZ header's e_lfanew).
ModuleOpenResult OpenPeModule(std::unique_ptr<ByteSource> source, std::uint32_t peOffset,
                              ModuleResources resources = ModuleResources::Icons);

} // namespace carvel
