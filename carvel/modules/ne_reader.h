// Resources of 16-bit NE modules (icon libraries .ICL are usually NE files), read from
// the file's bytes.
#pragma once

#include "carvel/io/byte_source.h"
#include "carvel/modules/module.h"

#include <cstdint>
#include <memory>
#include <string>

namespace carvel {

// `neOffset` is where the "NE" signature was found (the MZ header's e_lfanew).
ModuleOpenResult OpenNeModule(std::unique_ptr<ByteSource> source, std::uint32_t neOffset,
                              ModuleResources resources = ModuleResources::Icons);

// NE names are single-byte text of the module's code page; Windows-1252 is what icon
// libraries use (and ASCII is a subset of it).
std::u16string DecodeWindows1252(ByteView text);

} // namespace carvel
