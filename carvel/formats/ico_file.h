// Reading and writing .ICO files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <string>

#include "bytes.h"
#include "icon_set.h"
#include "messages.h"

namespace carvel {

// Why a read stopped, in the order the reader's steps can fail.
enum class IcoReadError {
    OpenFailed,        // "图标文件打开时出错!"
    SetAllocFailed,    // "图标分配内存时出错!"
    BadHeader,         // "读图标文件头时出错!"
    SetResizeFailed,   // "图标内存重新分配出错!"
    DirAllocFailed,    // "图标文件内存重新分配出错!"
    DirectoryShort,    // "读图标文件时出错!"
    BlockAllocFailed,  // "图标内存重新分配出错!"
    SeekFailed,        // "图标内容定位时出错!"
    ImageShort,        // "读图标内容出错!"
    LinkFailed,        // "图标内部格式转换出错!"
};
const char* IcoReadMessage(IcoReadError error);

struct IcoReadFailure {
    IcoReadError error;
    std::string detail; // what was expected and what was found, for logs and the CLI
};

// The reader proper, over bytes already in memory (also the fuzz entry point).
// `path` is recorded as the set's icon-file path.
std::variant<IconSet, IcoReadFailure> ParseIco(ByteView file, const std::string& path);

// Reads the file; on failure shows its message with the path as caption and
// returns nothing.
std::unique_ptr<IconSet> ReadIcoFile(const std::string& path, IMessageSink& messages);

// The whole file as WriteIcoFile lays it out.
Bytes SerializeIco(const IconSet& set);
// Writes the set, replacing any file; reports create and header failures with the
// path as caption. Returns whether every byte was written (the dialog ignores it).
bool WriteIcoFile(const IconSet& set, const std::string& path, IMessageSink& messages);

// 6 + 16 x image count + the block sizes of the images before `index`.
std::uint32_t ImageFileOffset(const IconSet& set, std::size_t index);

} // namespace carvel
