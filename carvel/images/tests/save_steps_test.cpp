// Which step of a save failed, told from where the write stopped: the dialog and the
// command line show the text of that step. The writes here fail where a test says.
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/io/file_output.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace carvel {
namespace {

// The system's number for a full disk.
#ifdef _WIN32
constexpr int kDiskFull = 112; // ERROR_DISK_FULL
#else
constexpr int kDiskFull = ENOSPC;
#endif

// A write that takes `room` bytes and then fails as a full disk does, or fails
// before writing (create) or after (rename); it keeps the pieces it was handed.
struct ScriptedWrite {
    enum class Fails { Never, Create, Writing, Rename };
    explicit ScriptedWrite(Fails f, std::size_t r = 0) : fails(f), room(r) {}
    Fails fails;
    std::size_t room;
    std::vector<std::size_t> pieces;
    Bytes written;

    WriteCall Call() {
        return [this](const FilePieces& next) -> WriteResult {
            const auto fail = [](WriteError code) {
                return WriteResult(Failure<WriteError>{code, "No space left on device",
                                                       "x: No space left on device", kDiskFull});
            };
            if (fails == Fails::Create) {
                return fail(WriteError::CreateFailed);
            }
            for (;;) {
                std::span<const std::uint8_t> piece;
                if (!next(piece)) {
                    return fail(WriteError::WriteFailed);
                }
                if (piece.empty()) {
                    break;
                }
                pieces.push_back(piece.size());
                for (const std::uint8_t b : piece) {
                    if (fails == Fails::Writing && written.size() == room) {
                        return fail(WriteError::WriteFailed);
                    }
                    written.push_back(b);
                }
            }
            if (fails == Fails::Rename) {
                return fail(WriteError::RenameFailed);
            }
            return Written{written.size()};
        };
    }
};

TEST(SaveSteps, TheFailingStepGivesTheText) {
    const Bytes file(100, 7);
    const SaveTexts texts{"create", "header", "rest"};
    using Fails = ScriptedWrite::Fails;
    const struct {
        Fails fails;
        std::size_t room;
        const char* message; // nullptr: saved
    } cases[] = {
        {Fails::Never, 0, nullptr},     {Fails::Create, 0, "create"}, {Fails::Writing, 0, "header"},
        {Fails::Writing, 13, "header"}, {Fails::Writing, 14, "rest"}, {Fails::Writing, 99, "rest"},
        {Fails::Rename, 0, "create"},
    };
    for (const auto& c : cases) {
        ScriptedWrite write{c.fails, c.room};
        const auto failed = SaveInSteps(write.Call(), WholeFile(file), 14, texts);
        ASSERT_EQ(failed.has_value(), c.message != nullptr) << c.room;
        if (failed) {
            EXPECT_EQ(failed->message, c.message) << c.room;
            EXPECT_EQ(failed->reason, "No space left on device");
            EXPECT_TRUE(failed->everyFile);
        } else {
            EXPECT_EQ(write.written, file);
        }
        if (c.fails == Fails::Never || c.fails == Fails::Rename) {
            // The header goes in a write of its own, the rest after it.
            EXPECT_EQ(write.pieces, (std::vector<std::size_t>{14, 86}));
        }
    }
}

// The bitmap and the icon writers through the same steps: a header that does not
// reach the disk, then the rest.
TEST(SaveSteps, BitmapAndIconSavesNameTheirHeaderAndTheirRest) {
    IconSet set = MakeUntitledSet();
    IconImage image;
    image.width = image.height = 16;
    image.colourBits = 4;
    ASSERT_TRUE(SetImageFromDib(
        image,
        [] {
            Bytes dib(40 + 64 + 16 * 8, 0);
            dib[0] = 40;
            dib[4] = 16;
            dib[8] = 16;
            dib[12] = 1;
            dib[14] = 4;
            return dib;
        }(),
        false));
    set.images.push_back(image);
    using Fails = ScriptedWrite::Fails;
    const struct {
        bool bmp;
        std::size_t room;
        const char* message;
    } cases[] = {
        {true, 13, "写位图文件头出错!"},
        {true, 14, "写位图文件出错!"},
        {false, 5, "写图标文件头时出错!"},
        {false, 6, "写图标文件时出错，文件没有保存!"},
    };
    for (const auto& c : cases) {
        ScriptedWrite write{Fails::Writing, c.room};
        const auto failed =
            c.bmp ? SaveBmp(set.images[0], nullptr, write.Call()) : SaveIco(set, write.Call());
        ASSERT_TRUE(failed) << c.message;
        EXPECT_EQ(failed->message, c.message);
        EXPECT_EQ(write.written.size(), c.room);
    }
    ScriptedWrite create{Fails::Create};
    EXPECT_EQ(SaveBmp(set.images[0], nullptr, create.Call())->message, "位图文件建立失败！");
    EXPECT_EQ(SaveIco(set, create.Call())->message, "文件建立时出错!");
}

} // namespace
} // namespace carvel
