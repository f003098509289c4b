// The bitmap decoder over the BMP Suite's files (compared pixel by pixel with the
// suite's reference PNGs, or with the plain reader where both read a file) and over
// small files built here whose every pixel is worked out by hand.
#include "carvel/images/bmp_decode.h"
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/images/png_codec.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace carvel {
namespace {

// --- An independent reading of the decoder's output -----------------------------

std::uint32_t U32(const Bytes& b, std::size_t at) {
    // Multi-byte fields are assembled from single bytes, low byte first, so the result depends on
    // neither alignment nor the machine's byte order. Each byte is widened before its shift: a
    // byte of 0x80 or more moved up by 24 would not fit a signed int. The caller sees to it that
    // four bytes exist at `at`.
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
// The same four bytes taken as two's complement, which the height field needs: FD FF FF FF reads
// as -3, a picture stored top row first.
std::int32_t I32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}
// The sum is formed in int, where two bytes cannot overflow (at most 0xFFFF), and then narrowed
// without loss.
std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Brings a channel value from 0..max to 0..255, rounded to nearest because half the divisor is
// added first: Scale(16, 31) is (4080 + 15) / 31 = 132, Scale(1, 31) is 270 / 31 = 8. `max` must
// not be 0, and `v` must not exceed it or the result no longer fits a byte.
std::uint8_t Scale(std::uint32_t v, std::uint32_t max) {
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// The common form in which decoder output, reference PNGs and rendered icons are compared:
// 0xAARRGGBB with straight alpha, as in RgbaImage. At() does no range check, so callers stay
// within width and height.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // top row first
    std::uint32_t At(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// Checks that `dib` is the normalised packed DIB the decoder promises and draws it:
// table lookups for indexed pixels, 5-5-5 for 16 bits, the fourth byte of 32-bit
// pixels as alpha when `alpha`, else every pixel opaque.
Picture Draw(const Bytes& dib, bool alpha = false) {
    Picture p;
    // The size is tested twice because ASSERT_ macros return without a value and cannot stand in a
    // function that returns a Picture: EXPECT_ records the failure, then the `if` leaves before
    // the header fields are read past the end.
    EXPECT_GE(dib.size(), 40u);
    if (dib.size() < 40) {
        return p;
    }
    EXPECT_EQ(U32(dib, 0), 40u);
    EXPECT_EQ(U16(dib, 12), 1u);
    EXPECT_EQ(U32(dib, 16), 0u) << "compression";
    // A count of 0 stands for the full table of the depth, and the size computed below relies on
    // that.
    EXPECT_EQ(U32(dib, 32), 0u) << "colours used";
    p.width = I32(dib, 4);
    p.height = I32(dib, 8);
    const unsigned bits = U16(dib, 14);
    // The height has to be positive as well: the output is bottom-up even when the file was
    // top-down, so a sign left in place is a failure.
    EXPECT_GT(p.width, 0);
    EXPECT_GT(p.height, 0);
    // Four bytes for each of 2^bits entries: 8 bytes at 1 bit, 64 at 4 bits, 1024 at 8 bits.
    // Deeper pixels must come without a table, even if the file carried a palette.
    const std::size_t table = bits <= 8 ? (std::size_t{4} << bits) : 0;
    // Rows are padded to whole 32-bit units. Five pixels of 16 bits are 80 bits, (80 + 31) / 32 =
    // 3 units, so 12 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * bits + 31) / 32 * 4;
    EXPECT_EQ(dib.size(), 40 + table + rowBytes * static_cast<std::size_t>(p.height));
    // The exact size is what keeps the indexing into rows and table below within the buffer, so a
    // wrong one ends the drawing here with the pixels left empty.
    if (dib.size() != 40 + table + rowBytes * static_cast<std::size_t>(p.height)) {
        return p;
    }
    for (int y = 0; y < p.height; ++y) {
        // The last stored row is the top of the picture, so counting `y` from the top walks the
        // rows backwards and fills `argb` top row first.
        const std::size_t row = 40 + table + rowBytes * static_cast<std::size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            std::uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bits <= 8) {
                // Pixels are packed from the high bits down. At 4 bits, x = 1 gives bit 4, a shift
                // of 8 - 4 - 4 = 0 and thus the low nibble; at 1 bit, x = 0 gives a shift of 7,
                // the top bit.
                const std::size_t bit = ux * bits;
                const unsigned index =
                    (dib[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A table entry is stored as blue, green, red and a reserved byte, which is not
                // looked at. The index cannot leave the table, since it has `bits` bits and the
                // table 2^bits entries.
                const std::size_t e = 40 + 4 * std::size_t{index};
                b = dib[e];
                g = dib[e + 1];
                r = dib[e + 2];
            } else if (bits == 16) {
                // Five bits per channel with red on top; bit 15 is ignored. A 5-6-5 picture must
                // therefore not arrive here at 16 bits, or its green would be misread.
                const std::uint32_t v = U16(dib, row + 2 * ux);
                r = Scale((v >> 10) & 31, 31);
                g = Scale((v >> 5) & 31, 31);
                b = Scale(v & 31, 31);
            } else {
                // 24- and 32-bit pixels share the order blue, green, red, so just the step
                // differs, 3 or 4 bytes.
                const std::size_t at = row + ux * (bits / 8);
                b = dib[at];
                g = dib[at + 1];
                r = dib[at + 2];
                // Without `alpha` the fourth byte is passed over and `a` keeps its 255, which lets
                // 32-bit output be compared with an opaque reference.
                if (bits == 32 && alpha) {
                    a = dib[at + 3];
                }
            }
            p.argb.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    }
    return p;
}

std::string SuitePath(const std::string& name) {
    return test::DataPath("bmpsuite/" + name);
}

// The file read by the program's bitmap reader (ReadBmpFile, from a file on disk) and
// by the decoder over the bytes in memory: both must accept it with the same DIB, or
// both refuse it, the reader with one message whose caption is the path. Gives the
// decoder's result.
Result<Bytes, BmpDecodeError> ReadBoth(const Bytes& file) {
    // One directory and one counter serve the whole test process. The counter gives every call a
    // file name of its own, so a failure message with the path points at one particular input.
    static const test::TempDir dir;
    static int n = 0;
    const std::string path = dir.Write("read" + std::to_string(n++) + ".bmp", file);
    auto decoded = DecodeBmpFile(file);
    test::RecordingMessages log;
    const auto read = ReadBmpFile(path, log);
    EXPECT_EQ(read.has_value(), decoded.ok()) << path;
    // The bytes can be compared just when both sides hold a result; a disagreement about
    // acceptance has already been recorded above.
    if (read && decoded) {
        EXPECT_EQ(*read, decoded.value()) << path;
        EXPECT_TRUE(log.shown.empty()) << path;
    }
    // A refusal has to be reported exactly once. The log is tested again before its first entry is
    // read because EXPECT_EQ does not stop the function when the log is empty.
    if (!read) {
        EXPECT_EQ(log.shown.size(), 1u) << path;
        EXPECT_EQ(log.shown.empty() ? "" : log.shown[0].caption, path);
    }
    return decoded;
}

// What ReadBmpFile shows for the file, "" when it reads it.
std::string ReaderMessage(const std::string& path) {
    // A fresh log for each call, so the text belongs to this file alone. A refusal without any
    // message also gives "", which fails against an expected text.
    test::RecordingMessages log;
    const auto read = ReadBmpFile(path, log);
    return read || log.shown.empty() ? "" : log.shown[0].text;
}

Picture Reference(const std::string& png, bool alpha) {
    // A reference that cannot be decoded is recorded as a failure and comes back as a 0 x 0
    // picture, which then also fails the size check of ExpectSamePicture.
    const auto decoded = DecodePngImage(test::LoadFile(SuitePath("refs/" + png)));
    EXPECT_TRUE(decoded.ok()) << png << ": " << (decoded.ok() ? "" : decoded.error().detail);
    Picture p;
    if (decoded) {
        p.width = decoded.value().width;
        p.height = decoded.value().height;
        p.argb = decoded.value().pixels;
        // Draw without alpha gives every pixel FF, so the reference is forced to the same;
        // otherwise a transparent pixel in the PNG would count as a difference although its colour
        // agrees.
        if (!alpha) {
            for (auto& v : p.argb) {
                v |= 0xFF000000u;
            }
        }
    }
    return p;
}

void ExpectSamePicture(const Picture& got, const Picture& want, const std::string& what) {
    // These assertions leave this helper, not the test that called it. They must come first: the
    // loops use one set of coordinates for both pictures.
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    int wrong = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            // A fully transparent pixel has no colour to compare.
            const bool bothClear = (got.At(x, y) >> 24) == 0 && (want.At(x, y) >> 24) == 0;
            // The increment stands last in the condition so that it runs for real mismatches
            // alone. The first three are printed with their place and colours, later ones are just
            // counted, which keeps a wholly wrong picture from flooding the log.
            if (got.At(x, y) != want.At(x, y) && !bothClear && ++wrong <= 3) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << got.At(x, y) << ", expected " << want.At(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

// --- The BMP Suite ----------------------------------------------------------------

struct SuiteCase {
    const char* file;
    const char* reference; // PNG in refs/
    // Whether the alpha of file and reference is compared too; when false both are made opaque
    // first.
    bool alpha;
};

// Many files share one reference on purpose: pal8.png stands for plain, run-length, top-down, V4
// and V5 files, so each way of storing the picture must lead to the same pixels.
TEST(BmpDecodeSuite, GoodAndQuestionableFilesMatchTheirReferencePictures) {
    const SuiteCase cases[] = {
        {"g/pal1.bmp", "pal1.png", false},
        {"g/pal4.bmp", "pal4.png", false},
        {"g/pal4rle.bmp", "pal4.png", false},
        {"g/pal8.bmp", "pal8.png", false},
        {"g/pal8-0.bmp", "pal8.png", false},
        {"g/pal8rle.bmp", "pal8.png", false},
        {"g/pal8topdown.bmp", "pal8.png", false},
        {"g/pal8v4.bmp", "pal8.png", false},
        {"g/pal8v5.bmp", "pal8.png", false},
        {"g/rgb16.bmp", "rgb16.png", false},
        {"g/rgb16bfdef.bmp", "rgb16.png", false},
        {"g/rgb16-565.bmp", "rgb16-565.png", false},
        {"g/rgb16-565pal.bmp", "rgb16-565.png", false},
        {"g/rgb24.bmp", "rgb24.png", false},
        {"g/rgb24pal.bmp", "rgb24.png", false},
        {"g/rgb32.bmp", "rgb24.png", false},
        {"g/rgb32bf.bmp", "rgb24.png", false},
        {"g/rgb32bfdef.bmp", "rgb24.png", false},
        {"q/rgb32h52.bmp", "rgb24.png", false},
        {"q/rgba32-1.bmp", "rgba32.png", true},
        {"q/rgba32h56.bmp", "rgba32.png", true},
        {"q/rgba32abf.bmp", "rgba32.png", true},
        // Pixels the stream skips take colour 0.
        {"q/pal4rletrns.bmp", "pal4rletrns-0.png", false},
        // Bad only in fields a reader does not use: file size, image size, resolution.
        {"b/badfilesize.bmp", "pal1.png", false},
        {"b/badbitssize.bmp", "pal1.png", false},
        {"b/baddens1.bmp", "pal1.png", false},
        {"b/baddens2.bmp", "pal1.png", false},
    };
    for (const auto& c : cases) {
        // Going through ReadBoth puts the reader that works from disk under the same check: its
        // DIB must equal the one that is then compared with the reference.
        const auto decoded = ReadBoth(test::LoadFile(SuitePath(c.file)));
        ASSERT_TRUE(decoded.ok()) << c.file << ": " << decoded.error().detail;
        ExpectSamePicture(Draw(decoded.value(), c.alpha), Reference(c.reference, c.alpha), c.file);
    }
}

// What the dialog does with a bitmap it opens at start: imported into the empty set
// in the bitmap's own format, then shown, saved as .ico and .bmp and copied. Each of
// these must show the file's picture: its reference rendering where the suite has
// one, else the decoder's reading of it, every pixel opaque.
Picture FromRgba(const RgbaImage& image) {
    // Both types hold 0xAARRGGBB with the top row first, so the pixels are copied without
    // conversion.
    return Picture{image.width, image.height, image.pixels};
}

// A clipboard item (colour rows, then the mask) read as the bitmap whose rows follow
// its header and table.
Bytes AsBmpFile(const Bytes& dib) {
    // Only the signature is filled in. The file size and the offset of the rows stay 0, so the
    // decoder has to find the rows from the header and table, and the mask after the colour rows
    // must not disturb it.
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

TEST(BmpOpenSuite, PreviewSavedFilesAndClipboardShowTheBitmapsPicture) {
    const struct {
        const char* file;
        const char* reference; // nullptr: the decoder's own reading, made opaque
    } cases[] = {
        // Every good file with a reference picture.
        {"g/pal1.bmp", "pal1.png"},
        {"g/pal4.bmp", "pal4.png"},
        {"g/pal4rle.bmp", "pal4.png"},
        {"g/pal8.bmp", "pal8.png"},
        {"g/pal8-0.bmp", "pal8.png"},
        {"g/pal8rle.bmp", "pal8.png"},
        {"g/pal8topdown.bmp", "pal8.png"},
        {"g/pal8v4.bmp", "pal8.png"},
        {"g/pal8v5.bmp", "pal8.png"},
        {"g/rgb16.bmp", "rgb16.png"},
        {"g/rgb16bfdef.bmp", "rgb16.png"},
        {"g/rgb16-565.bmp", "rgb16-565.png"},
        {"g/rgb16-565pal.bmp", "rgb16-565.png"},
        {"g/rgb24.bmp", "rgb24.png"},
        {"g/rgb24pal.bmp", "rgb24.png"},
        {"g/rgb32.bmp", "rgb24.png"},
        {"g/rgb32bf.bmp", "rgb24.png"},
        {"g/rgb32bfdef.bmp", "rgb24.png"},
        // 1-bit palettes: white then black, green and blue, a single blue entry.
        {"g/pal1wb.bmp", "pal1.png"},
        {"g/pal1bg.bmp", nullptr},
        {"q/pal1p1.bmp", nullptr},
        // Non-zero bytes where no alpha mask says there is alpha.
        {"q/rgb32fakealpha.bmp", "rgb24.png"},
    };
    for (const auto& c : cases) {
        const std::string path = SuitePath(c.file);
        const auto decoded = DecodeBmpFile(test::LoadFile(path));
        ASSERT_TRUE(decoded.ok()) << c.file;
        // For a nullptr entry the expected picture comes from the decoder under test, so such a
        // row proves that preview, saved files and clipboard agree with the decoder, not that the
        // decoder is right.
        const Picture want =
            c.reference != nullptr ? Reference(c.reference, false) : Draw(decoded.value(), false);

        test::RecordingMessages log;
        IconSet set = MakeUntitledSet();
        ASSERT_TRUE(ImportBmpIntoSet(path, set, true, log)) << c.file;
        ASSERT_EQ(set.ImageCount(), 1u) << c.file;
        // A reference into the set, valid because nothing below adds or removes images.
        const IconImage& image = set.images[0];

        // Four results are taken from the one imported image: the preview, the .ico, the .bmp and
        // the clipboard item. Each is compared with the same `want`, so the label added to the
        // file name tells which of them went wrong.
        const auto preview = MakeIconHandle(image, nullptr);
        ASSERT_TRUE(preview) << c.file;
        ExpectSamePicture(FromRgba(*preview), want, std::string(c.file) + " preview");

        // The icon goes to bytes and back in memory; "saved.ico" is handed to the parser as a name
        // and no such file is written here.
        auto saved = ParseIco(SerializeIco(set), "saved.ico");
        ASSERT_TRUE(saved.ok()) << c.file;
        const auto reopened = MakeIconHandle(saved.value().images.at(0), nullptr);
        ASSERT_TRUE(reopened) << c.file;
        ExpectSamePicture(FromRgba(*reopened), want, std::string(c.file) + " saved .ico");

        const auto bmp = SerializeImageAsBmp(image);
        ASSERT_TRUE(bmp) << c.file;
        const auto bmpRead = DecodeBmpFile(*bmp);
        ASSERT_TRUE(bmpRead.ok()) << c.file;
        // Drawn with alpha although `want` is opaque: if the saved bitmap is a 32-bit one, its
        // fourth bytes must really be FF. Stray values, as in rgb32fakealpha.bmp, would show up as
        // wrong pixels.
        ExpectSamePicture(Draw(bmpRead.value(), true), want, std::string(c.file) + " saved .bmp");

        const auto item = MakeClipboardDib(image, nullptr);
        ASSERT_TRUE(item) << c.file;
        const auto itemRead = DecodeBmpFile(AsBmpFile(*item));
        ASSERT_TRUE(itemRead.ok()) << c.file;
        // Alpha is read here too, for the same reason as with the saved bitmap.
        ExpectSamePicture(Draw(itemRead.value(), true), want, std::string(c.file) + " clipboard");
        // The log was given to the import, which must have taken the bitmap without showing
        // anything.
        EXPECT_TRUE(log.shown.empty()) << c.file;
    }
}

// Every file of the suite's good folder through the program's reader: each is read
// (the decoder over the same bytes agrees), except the OS/2 one, refused with its
// message.
TEST(BmpDecodeSuite, EveryGoodFileIsReadByTheBitmapReader) {
    int read = 0;
    // The order of the entries is unspecified, so the loop keeps no state between files except the
    // count.
    for (const auto& entry : std::filesystem::directory_iterator(SuitePath("g"))) {
        const std::string name = entry.path().filename().string();
        const auto decoded = ReadBoth(test::LoadFile(entry.path().string()));
        // ReadBoth has already made sure that the reader refuses this file as well; what remains
        // to check is the text the user sees.
        if (name == "pal8os2.bmp") {
            ASSERT_FALSE(decoded.ok());
            EXPECT_EQ(ReaderMessage(entry.path().string()), "OS/2风格的位图不支持!");
            continue;
        }
        ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error().detail;
        // Draw follows for the sake of its checks on header, table and size; the picture itself is
        // dropped, since some of these files have no reference.
        ++read;
        (void)Draw(decoded.value());
    }
    // The fixed count keeps the test from passing on an empty or partial folder. The refused file
    // is not counted, so the folder holds 27 files, and adding one means changing this number.
    EXPECT_EQ(read, 26);
}

TEST(BmpDecodeSuite, BadFilesAreRefusedForTheirFault) {
    // Each with the reader message the user gets for it.
    const std::string unknown = "未知的位图格式文件!", os2 = "OS/2风格的位图不支持!",
                      pixels = "读位图文件出错!", table = "读位图颜色表出错!",
                      memory = "重新分配位图信息头所需内存失败!";
    const struct {
        const char* file;
        BmpDecodeError error;
        // A reference to one of the strings above, which live as long as the table does. The
        // argument must stay a named string: a temporary would be a needless risk in a
        // longer-lived table.
        const std::string& message;
        // What ReadBmpFile shows where it differs: a file that claims more rows than it
        // holds is short before it is too large.
        const char* readerMessage = nullptr;
    } cases[] = {
        {"b/badbitcount.bmp", BmpDecodeError::BadHeader, unknown},
        {"b/badheadersize.bmp", BmpDecodeError::UnknownHeader, os2},
        {"b/badpalettesize.bmp", BmpDecodeError::ColourTableShort, table},
        {"b/badplanes.bmp", BmpDecodeError::BadHeader, unknown},
        {"b/badrle.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badrlebis.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badrleter.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badrle4.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badrle4bis.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badrle4ter.bmp", BmpDecodeError::DamagedRle, pixels},
        {"b/badwidth.bmp", BmpDecodeError::BadHeader, unknown},
        {"b/reallybig.bmp", BmpDecodeError::TooLarge, memory, "读位图文件出错!"},
        {"b/rgb16-880.bmp", BmpDecodeError::BadMasks, unknown},
        {"b/rletopdown.bmp", BmpDecodeError::BadHeader, unknown},
        {"b/shortfile.bmp", BmpDecodeError::PixelsShort, pixels},
        {"q/rgb24png.bmp", BmpDecodeError::EmbeddedPng, unknown},
        {"q/rgb24jpeg.bmp", BmpDecodeError::EmbeddedJpeg, unknown},
        {"q/pal8os2v2.bmp", BmpDecodeError::Os2Header, os2},
        {"g/pal8os2.bmp", BmpDecodeError::Os2Header, os2},
    };
    for (const auto& c : cases) {
        const auto decoded = ReadBoth(test::LoadFile(SuitePath(c.file)));
        ASSERT_FALSE(decoded.ok()) << c.file;
        // The code is checked besides the message because several codes share one text: BadHeader,
        // BadMasks, EmbeddedPng and EmbeddedJpeg all show `unknown`.
        EXPECT_EQ(decoded.error().code, c.error)
            << c.file << ": " << BmpDecodeErrorName(decoded.error().code) << ", "
            << decoded.error().detail;
        EXPECT_FALSE(decoded.error().detail.empty()) << c.file;
        EXPECT_EQ(BmpDecodeMessage(decoded.error().code), c.message) << c.file;
        // The file is read once more from its place in the suite, and a case without a text of its
        // own falls back to the decoder's message.
        EXPECT_EQ(ReaderMessage(SuitePath(c.file)), c.readerMessage ? c.readerMessage : c.message)
            << c.file;
    }
}

// --- Files built here -------------------------------------------------------------

// A .BMP file laid out byte by byte: file header, info header of any size (masks at
// 40, 44, 48, 52 when it has room), masks after a 40-byte header when asked, colour
// table, rows.
struct BmpSpec {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    // A negative height means that the rows are given top row first.
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    // Written as it stands and not derived from `table`, so a test can let the two disagree. 0
    // stands for the full table of the depth.
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks = {}; // in the header (V2+) or after a 40-byte one
    // Put32 writes the low byte first, so 0x00RRGGBB lands in the file as blue, green, red, 0, the
    // order of a colour-table entry.
    std::vector<std::uint32_t> table = {}; // 0x00RRGGBB
    // The stored bytes exactly as they go into the file: Build adds no row padding, so a test has
    // to include it.
    Bytes pixels = {};
    // The all-ones value marks "not set" and makes Build compute the offset; any other value is
    // written unchanged.
    std::uint32_t bitsOffset = 0xFFFFFFFF; // default: right after the table
};

// The counterpart of U32: low byte first, appended at the end, so the order of the calls is the
// layout of the file.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
// Takes 32 bits so that pixel values can be passed directly; the casts drop everything above bit
// 15.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

Bytes Build(const BmpSpec& s) {
    // `info` collects header, masks and table, everything between the 14-byte file header and the
    // rows. Its final size therefore gives the offset of the rows: with a 40-byte header and two
    // colours, 14 + 40 + 8 = 62.
    Bytes info;
    Put32(info, s.headerSize);
    Put32(info, static_cast<std::uint32_t>(s.width));
    // The cast keeps the bit pattern, so -3 is written as FD FF FF FF and comes back as -3.
    Put32(info, static_cast<std::uint32_t>(s.height));
    Put16(info, s.planes);
    Put16(info, s.bits);
    Put32(info, s.compression);
    Put32(info, static_cast<std::uint32_t>(s.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.coloursUsed);
    Put32(info, 0);
    // After a 40-byte header the masks are extra data that the header size does not count; larger
    // headers have room for them inside.
    if (s.headerSize == 40) {
        for (auto m : s.masks) {
            Put32(info, m);
        }
    } else {
        // The fields above fill 40 bytes, so the first mask lands at offset 40 and a fourth at 52;
        // from 56 on zeros are written. A 124-byte header thus gets up to four masks and 68 bytes
        // of zeros. For a size below 40 the loop does not run.
        for (std::size_t i = 0; info.size() < s.headerSize; ++i) {
            Put32(info, i < s.masks.size() && info.size() < 56 ? s.masks[i] : 0);
        }
        // Cuts the fields off for the OS/2 sizes: with 12 or 16 the file keeps just that many
        // bytes of the 40 written above, and the size field in front still tells the truth.
        info.resize(s.headerSize);
    }
    for (auto c : s.table) {
        Put32(info, c);
    }
    Bytes file = {'B', 'M'};
    const std::uint32_t offset =
        s.bitsOffset != 0xFFFFFFFF ? s.bitsOffset : static_cast<std::uint32_t>(14 + info.size());
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + s.pixels.size()));
    // The reserved bytes 6 to 9 must be 0: the decoder refuses a file with one of them set as
    // NotABitmap.
    Put32(file, 0);
    Put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.pixels.begin(), s.pixels.end());
    return file;
}

// Sixteen different colours, so a table shifted by one entry would be noticed. Entry 9, 0xFF0000,
// is the one the RLE8 test looks up.
const std::vector<std::uint32_t> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The colour-table index of every pixel, top row first, read from the output.
std::vector<std::vector<int>> Indices(const Bytes& dib) {
    // Works on an accepted DIB of at most 8 bits and, unlike Draw, does not check the size.
    // Comparing indices shows more than comparing colours: entries filled up with black look alike
    // but keep different numbers.
    const int w = I32(dib, 4);
    const int h = I32(dib, 8);
    const unsigned bits = U16(dib, 14);
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
    // The rows begin after the full table of the depth, 40 + 1024 = 1064 at 8 bits, however few
    // colours the file had.
    const std::size_t rows = 40 + (std::size_t{4} << bits);
    std::vector<std::vector<int>> out(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::size_t row = rows + rowBytes * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            out[static_cast<std::size_t>(y)].push_back(
                (dib[row + bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
        }
    }
    return out;
}

TEST(BmpDecodeRle, Rle8RunsEscapesAndAnOddAbsoluteRunGiveTheHandDrawnPicture) {
    // 6 x 4, bottom row first in the stream.
    BmpSpec s;
    s.width = 6;
    s.height = 4;
    s.bits = 8;
    s.compression = 1;
    s.table = kSixteenColours;
    s.coloursUsed = 16;
    // Each pair is a count and a colour index; a count of 0 opens an escape, where 0 ends the
    // line, 1 ends the bitmap, 2 moves the position, and 3 or more announces that many literal
    // indices. Absolute runs are padded to an even number of bytes, and without the pad byte the
    // following pairs would be read one byte off.
    s.pixels = {
        3, 5,           // row 0 (bottom): 5 5 5
        0, 3,  7, 8, 9, // absolute run of 3 (odd: one pad byte follows)
        0,              // pad
        0, 0,           // end of line
        0, 2,  2, 1,    // delta: right 2, up 1 -> (2, 2); row 1 stays 0
        2, 12,          // row 2: pixels 2 and 3 are 12
        0, 0,           // end of line -> row 3
        6, 1,           // row 3: six 1s
        0, 1,           // end of bitmap
    };
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    const std::vector<std::vector<int>> expected = {
        {1, 1, 1, 1, 1, 1}, // top: row 3
        {0, 0, 12, 12, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {5, 5, 5, 7, 8, 9},
    };
    EXPECT_EQ(Indices(decoded.value()), expected);
    // The run-length data must come out as plain 8-bit rows; Indices relies on this depth as well.
    EXPECT_EQ(U16(decoded.value(), 14), 8u);
    // The table is the file's, padded with black to 256 entries.
    EXPECT_EQ(U32(decoded.value(), 40 + 4 * 9), 0xFF0000u);
    EXPECT_EQ(U32(decoded.value(), 40 + 4 * 16), 0u);
}

TEST(BmpDecodeRle, Rle4AlternatesNibblesAndPadsOddAbsoluteRuns) {
    BmpSpec s;
    s.width = 7;
    s.height = 2;
    s.bits = 4;
    s.compression = 2;
    // `coloursUsed` stays 0, so the file has to carry all sixteen entries of a 4-bit table.
    s.table = kSixteenColours;
    // Counts are pixels, not bytes: 5 with 0x9A alternates the nibbles and ends on 9, leaving
    // pixels 5 and 6 of that row at 0. In the next row the absolute run ends at x = 5, the delta
    // moves to 6, and the last run fills the seventh and final column.
    s.pixels = {
        5, 0x9A,                   // row 0: 9 A 9 A 9
        0, 0,                      // end of line
        0, 5,    0x12, 0x34, 0x50, // absolute run of 5: 3 bytes, padded to 4
        0,                         //
        0, 2,    1,    0,          // delta right 1: pixel 5 stays 0
        1, 0xF0,                   // pixel 6 is F
        0, 1,
    };
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    const std::vector<std::vector<int>> expected = {
        {1, 2, 3, 4, 5, 0, 15},
        {9, 10, 9, 10, 9, 0, 0},
    };
    EXPECT_EQ(Indices(decoded.value()), expected);
}

TEST(BmpDecodeRle, DamagedStreamsAreRefusedWhole) {
    const struct {
        const char* what;
        Bytes stream;
        // What both readings must answer; a damaged stream gives no partial picture, even when
        // whole rows came before the fault.
        BmpDecodeError error;
    } cases[] = {
        {"a run longer than its row", {5, 1, 0, 1}, BmpDecodeError::DamagedRle},
        {"an absolute run longer than its row",
         {0, 5, 1, 2, 3, 4, 5, 0, 0, 1},
         BmpDecodeError::DamagedRle},
        {"pixels above the last row",
         {4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1},
         BmpDecodeError::DamagedRle},
        {"an end of line above the last row", {0, 0, 0, 0, 0, 0, 0, 1}, BmpDecodeError::DamagedRle},
        {"a delta past the right edge", {0, 2, 5, 0, 0, 1}, BmpDecodeError::DamagedRle},
        {"a delta past the top", {0, 2, 0, 3, 0, 1}, BmpDecodeError::DamagedRle},
        {"a stream that stops in the first row", {2, 1}, BmpDecodeError::DamagedRle},
        {"an absolute run cut off", {0, 4, 1, 2}, BmpDecodeError::DamagedRle},
        {"a delta cut off", {0, 2, 1}, BmpDecodeError::DamagedRle},
    };
    for (const auto& c : cases) {
        BmpSpec s;
        // In a picture of 4 x 2 a run of 5 passes the right edge, a delta of 5 does too, and a
        // delta of 3 rows passes the top. Two ends of line lead just above the last row, which is
        // still allowed; a third one, or a pixel written there, is the fault.
        s.width = 4;
        s.height = 2;
        s.bits = 8;
        s.compression = 1;
        s.table = {0, 0xFFFFFF};
        s.coloursUsed = 2;
        s.pixels = c.stream;
        const auto decoded = ReadBoth(Build(s));
        ASSERT_FALSE(decoded.ok()) << c.what;
        EXPECT_EQ(decoded.error().code, c.error) << c.what << ": " << decoded.error().detail;
    }
}

TEST(BmpDecodeRle, AStreamThatCompletesTheLastRowNeedsNoEndOfBitmap) {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.bits = 8;
    s.compression = 1;
    s.table = {0, 0xFFFFFF};
    s.coloursUsed = 2;
    // Two 1s and an end of line, then a single 1 and an end of line, with no 0 1 after it. The
    // pixel the second row leaves out is 0. The stream {2, 1} of the damaged cases also lacks its
    // end, but stops before the last row was reached and is refused.
    s.pixels = {2, 1, 0, 0, 1, 1, 0, 0};
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    const std::vector<std::vector<int>> expected = {{1, 0}, {1, 1}};
    EXPECT_EQ(Indices(decoded.value()), expected);
}

// 16- and 32-bit pixels through masks, each channel computed here as v x 255 / max.
TEST(BmpDecodeMasks, SixteenAndThirtyTwoBitMasksGiveTheExpectedColours) {
    struct Case {
        const char* what;
        std::uint32_t headerSize;
        std::uint32_t compression;
        std::uint16_t bits;
        std::vector<std::uint32_t> masks;
        std::vector<std::uint32_t> pixels; // two pixels, one row
        // The depth the decoder has to choose: 5-5-5 stays at 16 bits, 5-6-5 goes to 24, and a
        // 16-bit format with alpha goes to 32, as do the 32-bit files.
        std::uint16_t outBits;
        std::vector<std::uint32_t> argb; // expected; alpha FF for 16- and 24-bit output
    };
    // In the first case 0x8410 splits into red 16 of 31, green 32 of 63 and blue 16 of 31, giving
    // 132, 130 and 132. With 4-4-4-4, an alpha of 8 of 15 becomes 0x88. With 10-10-10-2, the alpha
    // values 1 and 2 of 3 become 0x55 and 0xAA, and blue 0x200 of 1023 becomes 128.
    const Case cases[] = {
        {"565 after a 40-byte header",
         40,
         3,
         16,
         {0xF800, 0x07E0, 0x001F},
         {0xF800, 0x8410},
         24,
         {0xFFFF0000, 0xFF000000u | std::uint32_t{Scale(16, 31)} << 16 |
                          std::uint32_t{Scale(32, 63)} << 8 | Scale(16, 31)}},
        {"565 in a V3 header",
         56,
         3,
         16,
         {0xF800, 0x07E0, 0x001F, 0},
         {0x07E0, 0x001F},
         24,
         {0xFF00FF00, 0xFF0000FF}},
        {"555 masks keep the 16-bit rows",
         40,
         3,
         16,
         {0x7C00, 0x03E0, 0x001F},
         {0x7C00, 0x0421},
         16,
         {0xFFFF0000, 0xFF000000u | Scale(1, 31) * 0x010101u}},
        {"4444 with alpha in a V5 header",
         124,
         3,
         16,
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         {0x8F00, 0xF0F0},
         32,
         {0x88FF0000u, 0xFF00FF00}},
        {"32-bit V5 with alpha",
         124,
         3,
         32,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         {0x80102030, 0x00FFFFFF},
         32,
         {0x80102030, 0x00FFFFFF}},
        {"32-bit 10-10-10-2",
         124,
         3,
         32,
         {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
         {0x3FF00000 | 0x40000000, 0x00000200 << 0 | 0x80000000},
         32,
         {0x55FF0000u, 0xAA000000u | Scale(0x200, 1023)}},
        {"32-bit alpha bit fields after a 40-byte header",
         40,
         6,
         32,
         {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
         {0x11223344, 0xAABBCCDD},
         32,
         {0x44332211, 0xDDCCBBAA}},
        // No alpha mask: the pixel is opaque, whatever the file held in its fourth byte.
        {"32-bit without alpha mask",
         40,
         3,
         32,
         {0x000000FF, 0x0000FF00, 0x00FF0000},
         {0xAA112233, 0x00445566},
         32,
         {0xFF332211, 0xFF665544}},
        {"32-bit V4 whose alpha mask is 0",
         108,
         3,
         32,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
         {0x7F102030, 0x01FFFFFF},
         32,
         {0xFF102030, 0xFFFFFFFF}},
        {"32-bit uncompressed rows",
         40,
         0,
         32,
         {},
         {0xAA112233, 0x00445566},
         32,
         {0xFF112233, 0xFF445566}},
    };
    for (const auto& c : cases) {
        BmpSpec s;
        s.headerSize = c.headerSize;
        s.width = 2;
        s.height = 1;
        s.bits = c.bits;
        s.compression = c.compression;
        s.masks = c.masks;
        for (auto p : c.pixels) {
            // A 16-bit pixel takes two bytes and a 32-bit one four; writing both alike would
            // double the row and put zeros where the second pixel belongs.
            c.bits == 16 ? Put16(s.pixels, p) : Put32(s.pixels, p);
        }
        // Rounds the row up to a multiple of four bytes. Two pixels make 4 or 8 bytes, so nothing
        // is added for these cases; a case with an odd number of 16-bit pixels would need it.
        s.pixels.resize((s.pixels.size() + 3) / 4 * 4, 0);
        const auto decoded = ReadBoth(Build(s));
        ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error().detail;
        EXPECT_EQ(U16(decoded.value(), 14), c.outBits) << c.what;
        // Alpha is read for all 32-bit output, including the files without an alpha mask, so a
        // fourth byte copied from the file instead of FF makes the comparison fail.
        const Picture p = Draw(decoded.value(), c.outBits == 32);
        ASSERT_EQ(p.argb.size(), 2u) << c.what;
        EXPECT_EQ(p.argb[0], c.argb[0]) << c.what << std::hex << " got " << p.argb[0];
        EXPECT_EQ(p.argb[1], c.argb[1]) << c.what << std::hex << " got " << p.argb[1];
    }
}

TEST(BmpDecodeMasks, MasksNoPixelCanHoldAreRefused) {
    // The overlapping masks share bit 11 (0xF800 and 0x0FE0), and 0x1F0000 lies wholly above the
    // 16 bits of a pixel. In the last case the alpha mask shares bit 23 with red and also has a
    // gap.
    const struct {
        const char* what;
        std::uint16_t bits;
        std::vector<std::uint32_t> masks;
    } cases[] = {
        {"not contiguous", 16, {0xF0F0, 0x0F00, 0x000F}},
        {"overlapping", 16, {0xF800, 0x0FE0, 0x001F}},
        {"no blue", 16, {0xFF00, 0x00FF, 0}},
        {"beyond 16 bits", 16, {0x1F0000, 0x07E0, 0x001F}},
        {"alpha over red", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x80800000}},
    };
    for (const auto& c : cases) {
        BmpSpec s;
        // Compression 3 puts three masks after a 40-byte header, so a fourth one needs a header
        // large enough to hold it.
        s.headerSize = c.masks.size() == 4 ? 56 : 40;
        s.width = 1;
        s.bits = c.bits;
        s.compression = 3;
        s.masks = c.masks;
        // Four bytes are one complete padded row at 16 as well as at 32 bits, so the file cannot
        // be refused for missing pixels instead of its masks.
        s.pixels.assign(4, 0);
        const auto decoded = ReadBoth(Build(s));
        ASSERT_FALSE(decoded.ok()) << c.what;
        EXPECT_EQ(decoded.error().code, BmpDecodeError::BadMasks)
            << c.what << ": " << decoded.error().detail;
    }
}

TEST(BmpDecodeRows, TopDownRowsComeOutBottomUp) {
    BmpSpec s;
    s.width = 1;
    s.height = -3; // rows top first
    s.bits = 24;
    // Three bytes of one pixel and one pad byte per row; the high digit tells the rows apart, the
    // low one the channels, so both a wrong row order and swapped channels would show.
    s.pixels = {0x01, 0x02, 0x03, 0, 0x11, 0x12, 0x13, 0, 0x21, 0x22, 0x23, 0};
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    EXPECT_EQ(I32(decoded.value(), 8), 3);
    // The 24-bit output has no table, so the rows start directly after the 40-byte header. The pad
    // bytes are compared too and must be 0.
    const Bytes rows(decoded.value().begin() + 40, decoded.value().end());
    EXPECT_EQ(rows, (Bytes{0x21, 0x22, 0x23, 0, 0x11, 0x12, 0x13, 0, 0x01, 0x02, 0x03, 0}));
}

TEST(BmpDecodeRows, TwoBitPixelsBecomeFourBitOnes) {
    BmpSpec s;
    s.width = 5;
    s.bits = 2;
    s.table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Five pixels of 2 bits take 10 bits: 00 01 10 11 fill the first byte and 01 opens the second;
    // the rest pads the row to four bytes.
    s.pixels = {0b00011011, 0b01000000, 0, 0}; // 0 1 2 3 1
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    // The depth grows while the indices keep their values, so the colours are found at the same
    // places in the table, now of sixteen entries. Pixel 3 names entry 3, which is blue.
    EXPECT_EQ(U16(decoded.value(), 14), 4u);
    EXPECT_EQ(Indices(decoded.value()), (std::vector<std::vector<int>>{{0, 1, 2, 3, 1}}));
    EXPECT_EQ(Draw(decoded.value()).argb[3], 0xFF0000FFu);
}

// Windows draws a pixel that names an entry past the file's table; so does the
// reader, in the black of the entries the file does not have.
TEST(BmpDecodeRows, APixelNamingAMissingColourShowsBlack) {
    BmpSpec s;
    s.width = 3;
    s.bits = 4;
    s.coloursUsed = 2;
    // Entry 0 is white here on purpose: if the missing colour 2 were replaced by index 0, the
    // third pixel would come out white instead of black.
    s.table = {0xFFFFFF, 0x00FF00};
    s.pixels = {0x01, 0x20, 0, 0}; // third pixel names colour 2
    const auto decoded = ReadBoth(Build(s));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    EXPECT_EQ(Indices(decoded.value()), (std::vector<std::vector<int>>{{0, 1, 2}}));
    const Picture picture = Draw(decoded.value());
    EXPECT_EQ(picture.argb[0], 0xFFFFFFFFu);
    EXPECT_EQ(picture.argb[1], 0xFF00FF00u);
    EXPECT_EQ(picture.argb[2], 0xFF000000u);

    // The same in a run-length stream, and in the suite's file of that fault.
    BmpSpec rle;
    rle.width = 4;
    rle.height = 1;
    rle.bits = 8;
    rle.compression = 1;
    rle.coloursUsed = 2;
    rle.table = {0, 0xFFFFFF};
    // Two pixels of the missing entry 3, then two of entry 1. Entry 0 is itself black in this
    // table, so it is the comparison of indices that shows the 3 was kept.
    rle.pixels = {2, 3, 2, 1, 0, 1};
    const auto runs = ReadBoth(Build(rle));
    ASSERT_TRUE(runs.ok()) << runs.error().detail;
    EXPECT_EQ(Indices(runs.value()), (std::vector<std::vector<int>>{{3, 3, 1, 1}}));
    EXPECT_EQ(Draw(runs.value()).argb[0], 0xFF000000u);
    // For the suite's file it is checked that both readings accept it and agree; its picture is
    // not compared.
    EXPECT_TRUE(ReadBoth(test::LoadFile(SuitePath("b/pal8badindex.bmp"))).ok());
}

TEST(BmpDecodeHeaders, EachHeaderSizeAndDataKindIsRecognised) {
    const struct {
        const char* what;
        std::uint32_t headerSize;
        std::uint32_t compression;
        std::uint16_t bits;
        bool ok;
        // Looked at for refused cases alone; accepted ones leave it at its default value.
        BmpDecodeError error;
    } cases[] = {
        {"40", 40, 0, 8, true, {}},
        {"52", 52, 0, 8, true, {}},
        {"56", 56, 0, 8, true, {}},
        {"108", 108, 0, 8, true, {}},
        {"124", 124, 0, 8, true, {}},
        {"OS/2 1.x", 12, 0, 8, false, BmpDecodeError::Os2Header},
        {"OS/2 2.x, short", 16, 0, 8, false, BmpDecodeError::Os2Header},
        {"OS/2 2.x, full", 64, 0, 8, false, BmpDecodeError::Os2Header},
        {"unknown", 100, 0, 8, false, BmpDecodeError::UnknownHeader},
        {"beyond V5", 128, 0, 8, false, BmpDecodeError::UnknownHeader},
        {"PNG pixel data", 124, 5, 0, false, BmpDecodeError::EmbeddedPng},
        {"JPEG pixel data", 40, 4, 0, false, BmpDecodeError::EmbeddedJpeg},
        {"RLE8 at 4 bits", 40, 1, 4, false, BmpDecodeError::BadHeader},
        {"bit fields at 8 bits", 40, 3, 8, false, BmpDecodeError::BadHeader},
        {"unknown compression", 40, 11, 8, false, BmpDecodeError::BadHeader},
        {"64 bits", 40, 0, 64, false, BmpDecodeError::BadHeader},
    };
    for (const auto& c : cases) {
        BmpSpec s;
        s.headerSize = c.headerSize;
        s.width = 2;
        s.bits = c.bits;
        s.compression = c.compression;
        s.table = {0x102030, 0x405060};
        s.coloursUsed = 2;
        // One row of two pixels and two pad bytes. The indices 1 and 0 run against the table
        // order, so the expected colours are 0x405060 first and 0x102030 second, and a table read
        // from the wrong offset after a longer header would not match.
        s.pixels = {1, 0, 0, 0};
        Bytes file = Build(s);
        const auto decoded = DecodeBmpFile(file);
        // The message is put together only when the assertion fails. If `c.ok` is true at that
        // point, `decoded` holds an error, so its detail can be read.
        ASSERT_EQ(decoded.ok(), c.ok) << c.what << ": " << (c.ok ? decoded.error().detail : "");
        if (c.ok) {
            EXPECT_EQ(Draw(decoded.value()).argb,
                      (std::vector<std::uint32_t>{0xFF405060, 0xFF102030}))
                << c.what;
        } else {
            EXPECT_EQ(decoded.error().code, c.error) << c.what << ": " << decoded.error().detail;
        }
    }
}

TEST(BmpDecodeHeaders, ShortAndForeignFilesAreRefused) {
    BmpSpec s;
    s.width = 4;
    s.height = 2;
    s.bits = 8;
    s.table = {0, 0xFFFFFF};
    s.coloursUsed = 2;
    s.pixels.assign(8, 0);
    // The file has 70 bytes: 14 of file header, 40 of info header, 8 of table and 8 of pixels. Cut
    // to 13 it breaks off in the first part, to 30 in the second, to 58 after one of two colours,
    // and without its last byte in the rows.
    const Bytes good = Build(s);
    // The untouched file has to decode, or the refusals below would say nothing about the one
    // thing each of them changes.
    ASSERT_TRUE(DecodeBmpFile(good).ok());

    // If the file is wrongly accepted, the EXPECT_ has already recorded it, and the default value
    // is returned just to have a code without touching a missing error.
    const auto error = [](const Bytes& file) {
        const auto r = DecodeBmpFile(file);
        EXPECT_FALSE(r.ok());
        return r.ok() ? BmpDecodeError{} : r.error().code;
    };
    EXPECT_EQ(error(Bytes(good.begin(), good.begin() + 13)), BmpDecodeError::FileHeaderShort);
    // No file in the table of bad suite files leads to these three codes, so their texts are
    // checked here.
    EXPECT_STREQ(BmpDecodeMessage(BmpDecodeError::FileHeaderShort), "读位图文件头出错!");
    EXPECT_STREQ(BmpDecodeMessage(BmpDecodeError::NotABitmap), "未知的位图格式文件!");
    EXPECT_STREQ(BmpDecodeMessage(BmpDecodeError::InfoHeaderShort), "读位图文件信息头出错!");
    Bytes ba = good;
    ba[1] = 'A';
    EXPECT_EQ(error(ba), BmpDecodeError::NotABitmap);
    Bytes reserved = good;
    reserved[7] = 1;
    EXPECT_EQ(error(reserved), BmpDecodeError::NotABitmap);
    EXPECT_EQ(error(Bytes(good.begin(), good.begin() + 30)), BmpDecodeError::InfoHeaderShort);
    EXPECT_EQ(error(Bytes(good.begin(), good.begin() + 58)), BmpDecodeError::ColourTableShort);
    EXPECT_EQ(error(Bytes(good.begin(), good.end() - 1)), BmpDecodeError::PixelsShort);
    Bytes farOffset = good;
    // The low two bytes of the row offset become 0xFFFF, so the rows would begin at 65535 in a
    // file of 70 bytes.
    farOffset[10] = 0xFF;
    farOffset[11] = 0xFF;
    EXPECT_EQ(error(farOffset), BmpDecodeError::PixelsShort);
    Bytes noMasks = Build(BmpSpec{.headerSize = 40, .width = 1, .bits = 16, .compression = 3});
    // The spec has no masks, table or pixels, so the file ends at 54. Eight more bytes make room
    // for two of the three masks, and a partial set counts as a short header.
    noMasks.resize(14 + 40 + 8);
    EXPECT_EQ(error(noMasks), BmpDecodeError::InfoHeaderShort);
}

TEST(BmpDecodeLimits, PicturesBeyondTheLimitsAreRefusedBeforeAllocation) {
    // A 40-byte run-length file may claim any size: an end of bitmap fills it with 0.
    const auto rle = [](std::int32_t w, std::int32_t h) {
        // The file stays at 14 + 40 + 4 + 2 = 60 bytes whatever size it claims, so the length of
        // the input puts no bound on the memory the picture would need; the limits have to.
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.bits = 8;
        s.compression = 1;
        s.table = {0};
        s.coloursUsed = 1;
        s.pixels = {0, 1};
        return Build(s);
    };
    // The byte limit is header, full 8-bit table and 16 rows of 64 bytes, 2088 in all. 64 x 16
    // meets it exactly and must pass. 64 x 17 stays within both sides but is 64 bytes over; 65 x 1
    // and 1 x 33 each break one side. With 0x7FFFFFFF for both sides a 32-bit product would
    // overflow, so the refusal must not depend on one.
    const BmpDecodeLimits small{.maxWidth = 64, .maxHeight = 32, .maxBytes = 40 + 1024 + 64 * 16};
    EXPECT_TRUE(DecodeBmpFile(rle(64, 16), small).ok());
    const struct {
        std::int32_t w, h;
    } beyond[] = {{65, 1}, {1, 33}, {64, 17}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& b : beyond) {
        const auto r = DecodeBmpFile(rle(b.w, b.h), small);
        ASSERT_FALSE(r.ok()) << b.w << " x " << b.h;
        EXPECT_EQ(r.error().code, BmpDecodeError::TooLarge) << r.error().detail;
    }
    // The defaults: sides past the largest picture the program converts, and 2^31 rows
    // of an uncompressed file.
    for (const auto& [w, h] : {std::pair{16385, 1}, std::pair{16384, 16384}}) {
        // At 8 bits, 16384 x 16384 takes 2^28 bytes for the rows alone.
        const auto r = DecodeBmpFile(rle(w, h));
        ASSERT_FALSE(r.ok()) << w << " x " << h;
        EXPECT_EQ(r.error().code, BmpDecodeError::TooLarge) << r.error().detail;
    }
    BmpSpec plain;
    // The one height whose magnitude, 2^31, does not fit a signed 32-bit number, so negating it as
    // such would overflow. The file also has too little data for its table and rows, yet the
    // decoder must answer TooLarge, so the size is judged before the missing data.
    plain.height = INT32_MIN;
    plain.table = {0};
    plain.pixels = {0, 0, 0, 0};
    const auto r = ReadBoth(Build(plain));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, BmpDecodeError::TooLarge) << r.error().detail;
}

TEST(BmpDecodeLayout, TellsAPiecewiseReaderWhatToReadNext) {
    BmpSpec s;
    s.width = 5;
    s.height = -3;
    s.bits = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.coloursUsed = 7; // an optimisation palette the rows follow
    s.table.assign(7, 0);
    s.pixels.assign(12 * 3, 0);
    // The parts are 14 + 40 + 12 + 28 + 36 = 130 bytes: file header, info header, masks, table and
    // rows.
    const Bytes file = Build(s);
    // The layout is parsed from the info header on, so its offsets do not include the 14 bytes of
    // the file header.
    const auto layout = ParseBmpLayout(ByteView(file).subspan(14));
    ASSERT_TRUE(layout.ok()) << layout.error().detail;
    const BmpLayout& l = layout.value();
    EXPECT_EQ(l.headerSize, 40u);
    EXPECT_EQ(l.width, 5);
    // The row count is given without the sign; the direction is kept apart in `topDown`.
    EXPECT_EQ(l.rows, 3u);
    EXPECT_TRUE(l.topDown);
    EXPECT_EQ(l.tableOffset, 52u); // header + three masks
    EXPECT_EQ(l.tableBytes, 28u);
    // Header, masks and table together, 52 + 28: what a piecewise reader must hold before it turns
    // to the rows.
    EXPECT_EQ(l.InfoBytes(), 80u);
    EXPECT_EQ(l.pixelBytes, 36u); // 3 rows of 10 bytes padded to 12
    EXPECT_FALSE(l.RunLength());

    // The pieces decode as the whole file does.
    const auto whole = DecodeBmpFile(file);
    // The cut lies where the layout says: 80 bytes from offset 14, then everything from 94 on,
    // which is the 36 bytes of rows.
    const auto pieces = DecodeBmpPixels(ByteView(file).subspan(14, 80), ByteView(file).subspan(94));
    ASSERT_TRUE(whole.ok());
    ASSERT_TRUE(pieces.ok());
    EXPECT_EQ(whole.value(), pieces.value());
}

} // namespace
} // namespace carvel
