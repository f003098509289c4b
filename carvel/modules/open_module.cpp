// Which reader a module file needs, told by its headers: the one place that knows every
// kind of module, so that the readers and the ModuleFile they share need not know each
// other.
#include "carvel/io/byte_source.h"
#include "carvel/modules/module.h"
#include "carvel/modules/module_constants.h"
#include "carvel/modules/module_internal.h"
#include "carvel/modules/ne_reader.h"
#include "carvel/modules/pe_reader.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace carvel {

namespace {

using namespace module;

// Tells the reader by the signature behind the MZ header and hands the source over to it. Failures
// up to that point are NotAModule; later ones are the chosen reader's to report.
ModuleOpenResult OpenFromSource(std::unique_ptr<ByteSource> source,
                                ModuleResources resources = ModuleResources::Icons) {
    std::array<std::uint8_t, kMzHeaderSize> mz{};
    // All 64 header bytes must be there, so a shorter file fails even if it starts with "MZ".
    if (!source->ReadAt(0, mz) || FieldU16<0>(mz) != kMzMagic) {
        return FailModule(ModuleError::NotAModule, "no MZ header");
    }
    const std::uint32_t newHeader = FieldU32<kMzNewHeaderOffset>(mz);
    std::array<std::uint8_t, 4> signature{};
    // The offset comes from the file unchecked; one that points outside it fails in this read.
    if (!source->ReadAt(newHeader, signature)) {
        return FailModule(ModuleError::NotAModule, "MZ program without a new header");
    }
    if (FieldU32<0>(signature) == kPeSignature) {
        return OpenPeModule(std::move(source), newHeader, resources);
    }
    // The NE signature has only two bytes, so the other two read are ignored here, while PE needs
    // all four to match.
    if (FieldU16<0>(signature) == kNeSignature) {
        return OpenNeModule(std::move(source), newHeader, resources);
    }
    return FailModule(ModuleError::NotAModule, "new header is neither PE nor NE");
}

} // namespace

ModuleOpenResult OpenModule(const std::string& path, ModuleResources resources) {
    auto source = OpenFileSource(path);
    if (!source) {
        return FailModule(ModuleError::OpenFailed, "cannot open " + path);
    }
    return OpenFromSource(std::move(source), resources);
}

ModuleOpenResult OpenModuleFromBytes(Bytes file, ModuleResources resources) {
    return OpenFromSource(MakeMemorySource(std::move(file)), resources);
}

// Takes no resource choice, so the module is opened for icons.
ModuleOpenResult OpenModuleFromSource(std::unique_ptr<ByteSource> source) {
    return OpenFromSource(std::move(source));
}

} // namespace carvel
