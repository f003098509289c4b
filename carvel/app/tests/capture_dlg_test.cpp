/*
 * Drives the capture dialog through its handlers and checks what the user would see: the list, the
 * preview, the enabled buttons, the messages and the files written. The fixture supplies a
 * temporary folder, scripted file choices and recorders for messages, clipboard, wait cursor and
 * about box. Data usually flows from Put, which writes a file and returns its path, into Open,
 * then on to Save or the copy handler, which work on the set that the open left current. A Dialog
 * is built afresh for each test or table row, so no state leaks between them.
 */
#include "carvel/app/capture_dlg.h"
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/testing/dialog_fixture.h"
#include "carvel/testing/full_filesystem.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Dialog;
using test::Message;

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;

// The two images differ in size and colour so that a test can tell which one was used. The 32 x 32
// red one comes first, and it is the one that preview, clipboard and .BMP output are expected to
// take.
Bytes TwoImageIco() {
    return test::MakeIcoFile({test::MakeIconImageBlock(32, 32, kOpaqueRed),
                              test::MakeIconImageBlock(16, 16, kOpaqueBlue)});
}

TEST(CaptureDlg, StartsEmptyWithSaveAndCopyDisabledAndEveryButtonSkinned) {
    Dialog d;
    EXPECT_EQ(d.dlg.Caption(), "Carvel 1.0版");
    EXPECT_TRUE(d.dlg.Items().empty());
    EXPECT_EQ(d.dlg.Selection(), -1);
    EXPECT_FALSE(d.dlg.Preview().has_value());
    for (const int id : {IDOK, IDCANCEL, IDC_ABOUT}) {
        EXPECT_TRUE(d.dlg.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(d.CommandsEnabled());
    ASSERT_NE(d.dlg.CurrentSet(), nullptr);
    EXPECT_EQ(d.dlg.CurrentSet()->ImageCount(), 0u);
    EXPECT_EQ(d.dlg.CurrentSet()->iconFilePath, "Untitled");
    EXPECT_EQ(d.dlg.SystemMenu(),
              (std::vector<MenuItem>{{0, ""}, {IDM_ABOUT, "关于 Carvel(&A)..."}}));
    // One request serves all five buttons; loading the strip once per button would make this list
    // longer.
    EXPECT_EQ(d.bitmaps.requested, std::vector<int>{IDB_SKIN});
    for (const int id : {IDOK, IDCANCEL, IDC_SAVE_ICON, IDC_COPY_ICON, IDC_ABOUT}) {
        const CSkinButton& skin = d.dlg.Button(id).skin;
        EXPECT_EQ(skin.Ready(), 1) << id;
        // 45 x 15 dialog units at 6 x 12 pixels per character.
        EXPECT_EQ(skin.ClientWidth(), 68) << id;
        // Width is 45 * 6 / 4 = 67.5 and height 15 * 12 / 8 = 22.5, and both halves round up, to
        // 68 and 23.
        EXPECT_EQ(skin.ClientHeight(), 23) << id;
        // Buttons of one size share one rendering: each must hold what loading its
        // own skin gives.
        CSkinButton alone;
        ASSERT_TRUE(alone.LoadSkin(kDialogSkin, &*d.bitmaps.strip, 68, 23));
        for (const SkinFace face :
             {SkinFace::Normal, SkinFace::Pressed, SkinFace::Disabled, SkinFace::Focused}) {
            ASSERT_TRUE(skin.Face(face).has_value()) << id;
            EXPECT_EQ(skin.Face(face)->width, alone.Face(face)->width) << id;
            EXPECT_EQ(skin.Face(face)->pixels, alone.Face(face)->pixels) << id;
        }
    }
    EXPECT_EQ(d.dlg.Button(IDC_COPY_ICON).caption, "复制图标");
}

TEST(CaptureDlg, OpenAsksWithTheResourceFilterAndACancelChangesNothing) {
    Dialog d;
    d.Open(std::nullopt);
    EXPECT_EQ(d.files.openFilter,
              "资源文件(*.ICO,*.BMP,*.EXE,*.DLL,*.ICL)|*.ICO;*.BMP;*.EXE;*.DLL;*.ICL||");
    EXPECT_EQ(d.files.openDefault, "ICO");
    EXPECT_EQ(d.dlg.OpenPath(), "");
    EXPECT_TRUE(d.messages.shown.empty());
    EXPECT_NE(d.dlg.CurrentSet(), nullptr);
}

struct OpenCase {
    const char* name;
    const char* file;
    Bytes bytes;
    bool listed;                   // the path became the only item, selected
    int previewWidth;              // 0: no preview
    // 0 or more is the exact image count; -2 matches neither branch of the check below, so that
    // row says nothing about the set.
    int setImages;                 // -1: no current set afterwards
    // Only the end of the message list is matched, so other messages may precede it; an empty tail
    // is stricter and allows no message at all.
    std::vector<std::string> tail; // the last messages, in order (%s: the path)
};

TEST(CaptureDlg, OpenOfIconBitmapAndOtherFiles) {
    const std::string nothing = "此文件中没有图标资源!";
    // In the bitmap row the start set has no image to fill, so the 20 x 10 picture becomes its
    // only one: one image, preview 20 wide.
    const OpenCase cases[] = {
        {"icon file", "two.ico", TwoImageIco(), true, 32, 2, {}},
        {"icon file, upper-case extension", "TWO.ICO", TwoImageIco(), true, 32, 2, {}},
        {"bitmap into the empty start set",
         "pic.bmp",
         test::MakeBmpFile(20, 10, 0x123456),
         true,
         20,
         1,
         {}},
        {"icon file with no images", "none.ico", test::MakeIcoFile({}), false, 0, -2, {nothing}},
        {"file that is no module",
         "notes.txt",
         Bytes{'h', 'e', 'l', 'l', 'o'},
         false,
         0,
         0,
         {"%s文件载入错误，必须是WIN32的文件!"}},
        {"file without extension",
         "README",
         Bytes{'h', 'i'},
         false,
         0,
         0,
         {"%s文件载入错误，必须是WIN32的文件!"}},
    };
    // Through the open button, and handed over by the desktop ("Open with"), which
    // asks for nothing and gives the same.
    for (const auto& c : cases) {
        for (const bool handedOver : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (handedOver ? ", handed over" : ""));
            Dialog d;
            const std::string path = d.Put(c.file, c.bytes);
            if (handedOver) {
                d.dlg.OpenChosenFile(path);
                EXPECT_TRUE(d.files.openFilter.empty()) << "no open dialog";
            } else {
                d.Open(path);
            }
            // The path is remembered even when the file is refused, so OpenPath() does not tell
            // whether anything was loaded.
            EXPECT_EQ(d.dlg.OpenPath(), path);
            EXPECT_EQ(d.Texts(),
                      c.listed ? std::vector<std::string>{path} : std::vector<std::string>{});
            EXPECT_EQ(d.dlg.Selection(), c.listed ? 0 : -1);
            EXPECT_EQ(d.CommandsEnabled(), c.listed);
            EXPECT_EQ(d.dlg.Preview() ? d.dlg.Preview()->width : 0, c.previewWidth);
            if (c.setImages == -1) {
                EXPECT_EQ(d.dlg.CurrentSet(), nullptr);
            } else if (c.setImages >= 0) {
                ASSERT_NE(d.dlg.CurrentSet(), nullptr);
                EXPECT_EQ(d.dlg.CurrentSet()->ImageCount(), static_cast<std::size_t>(c.setImages));
            }
            // Must stop the test here: the index below subtracts the sizes as unsigned numbers and
            // would wrap round if fewer messages were shown than expected.
            ASSERT_GE(d.messages.shown.size(), c.tail.size());
            for (std::size_t i = 0; i < c.tail.size(); ++i) {
                std::string text = c.tail[i];
                if (const auto at = text.find("%s"); at != std::string::npos) {
                    text.replace(at, 2, path);
                }
                // Counts from the end: with two messages shown and a tail of one, i = 0 reads
                // shown[1].
                const Message& shown =
                    d.messages.shown[d.messages.shown.size() - c.tail.size() + i];
                EXPECT_EQ(shown, (Message{text, "错误"}));
            }
            if (c.tail.empty()) {
                EXPECT_TRUE(d.messages.shown.empty());
            }
        }
    }
}

TEST(CaptureDlg, BitmapOpenFillsTheFirstImageAndKeepsTheSetsFormat) {
    Dialog d;
    d.Open(d.Put("two.ico", TwoImageIco()));
    // The second open does not start a new set: the set of the icon file is still current, and the
    // bitmap goes into its first image while the set keeps both of its images.
    d.Open(d.Put("pic.bmp", test::MakeBmpFile(8, 8, 0x00FF00)));
    ASSERT_NE(d.dlg.CurrentSet(), nullptr);
    const IconSet& set = *d.dlg.CurrentSet();
    ASSERT_EQ(set.ImageCount(), 2u);
    EXPECT_EQ(set.images[0].width, 32u);
    // 32 bits is the icon's depth. The bitmap alone would give 24, as the test that starts a set
    // from one shows.
    EXPECT_EQ(set.images[0].colourBits, 32u);
    // Stretched 8 x 8 green, opaque; the 32 x 32 image shrunk to stay inside the
    // preview box of 20 x 20 dialog units (30 x 30 pixels).
    ASSERT_TRUE(d.dlg.Preview().has_value());
    EXPECT_EQ(d.dlg.Preview()->width, 30);
    EXPECT_EQ(d.dlg.Preview()->height, 30);
    // The far corner is checked because an 8 x 8 picture copied without stretching would not reach
    // it.
    EXPECT_EQ(d.dlg.Preview()->At(29, 29), 0xFF00FF00u);
}

TEST(CaptureDlg, FailedOpenKeepsTheButtonsAsTheyWere) {
    Dialog d;
    d.Open(d.Put("two.ico", TwoImageIco()));
    ASSERT_TRUE(d.CommandsEnabled());
    d.Open(d.Put("junk.dll", Bytes(64, 0x41)));
    EXPECT_TRUE(d.dlg.Items().empty());
    // The buttons keep the state of the earlier successful open, so being enabled does not mean
    // that there is something to save; the handlers have to check for themselves.
    EXPECT_TRUE(d.CommandsEnabled());
    EXPECT_FALSE(d.dlg.Preview().has_value());
    // The list is empty, so there is nothing to save or copy.
    d.Save((d.dir / "out.ico").string());
    d.dlg.OnCopyIcon();
    // The first message comes from the failed open, the other two from the save and the copy.
    ASSERT_EQ(d.messages.shown.size(), 3u);
    EXPECT_EQ(d.messages.shown[1], (Message{"没有可保存的图标资源!", "错误"}));
    EXPECT_EQ(d.messages.shown[2], (Message{"没有可复制的图标资源!", "错误"}));
    EXPECT_FALSE(std::filesystem::exists(d.dir / "out.ico"));
}

TEST(CaptureDlg, SaveWritesByTheExtensionOfTheChosenName) {
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        const char* written; // nullptr: nothing is written
        const char* kind;    // "ico" or "bmp"
    };
    const Case cases[] = {
        {"icon file", "out.ico", "out.ico", "ico"},
        {"icon file, upper case", "OUT.ICO", "OUT.ICO", "ico"},
        {"name without extension", "plain", "plain.ICO", "ico"},
        {"bitmap file", "pic.BMP", "pic.BMP", "bmp"},
        {"other extension", "notes.txt", nullptr, ""},
        {"cancelled", std::nullopt, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        const Bytes original = TwoImageIco();
        d.Open(d.Put("two.ico", original));
        d.Save(c.chosen ? std::optional<std::string>((d.dir / *c.chosen).string()) : std::nullopt);
        EXPECT_EQ(d.files.saveFilter, "图标文件(*.ICO)|*.ICO|位图文件(*.BMP)|*.BMP||");
        EXPECT_TRUE(d.messages.shown.empty());
        EXPECT_EQ(d.wait.depth, 0);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(d.dir.Path())) {
            ++files;
        }
        // two.ico itself is in the folder for each row, so 2 means exactly one new file and 1
        // means none; a leftover temporary file would show up here.
        EXPECT_EQ(files, c.written ? 2u : 1u);
        if (!c.written) {
            EXPECT_EQ(d.wait.begun, 0);
            continue;
        }
        EXPECT_EQ(d.wait.begun, 1);
        EXPECT_EQ(d.dlg.SaveExtension(), c.kind);
        const Bytes out = test::ReadWholeFile(d.dir / c.written);
        if (std::string(c.kind) == "ico") {
            EXPECT_EQ(out, original);
        } else {
            // File header, 40-byte header, 32 x 32 x 4 bytes of colour; no mask.
            ASSERT_EQ(out.size(), 14u + 40u + 32u * 32u * 4u);
            EXPECT_EQ(out[0], 'B');
            EXPECT_EQ(out[1], 'M');
            // Offset 22 is the height field of the info header; it must be 32, not the doubled 64
            // that an icon block stores for colour and mask.
            EXPECT_EQ(LoadI32(out, 14 + 8), 32);
        }
    }
}

TEST(CaptureDlg, SaveReplacesAnExistingFile) {
    Dialog d;
    const Bytes original = TwoImageIco();
    d.Open(d.Put("two.ico", original));
    const std::string target = d.Put("old.ico", Bytes(5000, 7));
    d.Save(target);
    EXPECT_EQ(test::ReadWholeFile(target), original);
}

// The file that was opened is the one saved over: its set is in memory, so the new file
// replaces it whole, as .ICO and as .BMP, and nothing else is left in the folder.
TEST(CaptureDlg, SavingOverTheOpenedFileReplacesIt) {
    Dialog d;
    const Bytes original = TwoImageIco();
    const std::string ico = d.Put("two.ico", original);
    d.Open(ico);
    d.Save(ico);
    EXPECT_EQ(test::ReadWholeFile(ico), original);

    const std::string bmp = d.Put("pic.bmp", test::MakeBmpFile(8, 8, 0x00FF00));
    // The set from two.ico is still current, so the 8 x 8 bitmap is stretched into its 32 x 32
    // image and the save writes that image, not a copy of the file that was opened.
    d.Open(bmp);
    d.Save(bmp);
    const Bytes saved = test::ReadWholeFile(bmp);
    EXPECT_EQ(saved, *SerializeImageAsBmp(d.dlg.CurrentSet()->images.front()));
    EXPECT_EQ(LoadI32(saved, 18), 32); // the set's 32 x 32 image the bitmap went into
    EXPECT_TRUE(d.messages.shown.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A save onto a full disk through the dialog: the old file stays as it was and the
// user is told, with the path as caption.
TEST(CaptureDlg, ASaveOntoAFullDiskKeepsTheOldFileAndSaysSo) {
    test::FullFilesystem disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    Dialog d;
    // The source icon lies in the fixture's own folder, not on the test disk, and both it and the
    // old file are in place before the disk is filled, so only the save can fail.
    d.Open(d.Put("big.ico", test::MakeIcoFile({test::MakeIconImageBlock(64, 64, 0xFF112233u)})));
    const Bytes old(2000, 9);
    const std::string target = disk.Write("old.ico", old);
    ASSERT_TRUE(disk.Fill());
    d.Save(target);
    // Not a block is left: not even the file header gets written.
    EXPECT_EQ(d.messages.shown, (std::vector<Message>{{"写图标文件头时出错!", target}}));
    EXPECT_EQ(test::ReadWholeFile(target), old);
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "old.ico"}));
}

TEST(CaptureDlg, CopyPutsTheFirstImageOnTheClipboard) {
    Dialog d;
    d.Open(d.Put("two.ico", TwoImageIco()));
    d.dlg.OnCopyIcon();
    EXPECT_TRUE(d.messages.shown.empty());
    ASSERT_EQ(d.clipboard.dibs.size(), 1u);
    const Bytes& dib = d.clipboard.dibs.front();
    EXPECT_EQ(LoadI32(dib, 4), 32);
    EXPECT_EQ(LoadI32(dib, 8), 32); // the icon block's doubled height, halved
    // The clipboard has to be closed last; on Windows one left open keeps other programs out.
    EXPECT_EQ(d.clipboard.calls.back(), "close");
}

TEST(CaptureDlg, SaveAndCopyWithoutACurrentSetSayThereIsNothing) {
    Dialog d;
    // The header announces nine images but only three bytes follow, where nine 16-byte entries
    // would need 144, so parsing fails and no set remains.
    d.Open(d.Put("broken.ico", Bytes{0, 0, 1, 0, 9, 0, 1, 2, 3}));
    EXPECT_EQ(d.dlg.CurrentSet(), nullptr);
    // Counted from here so that the checks do not depend on how many messages the failed open
    // itself showed.
    const std::size_t before = d.messages.shown.size();
    d.Save((d.dir / "out.ico").string());
    d.Save((d.dir / "out.bmp").string());
    d.dlg.OnCopyIcon();
    ASSERT_EQ(d.messages.shown.size(), before + 3);
    EXPECT_EQ(d.messages.shown[before], (Message{"没有可保存的图标资源!", "错误"}));
    EXPECT_EQ(d.messages.shown[before + 1], (Message{"没有可保存的图标资源!", "错误"}));
    EXPECT_EQ(d.messages.shown[before + 2], (Message{"没有可复制的图标资源!", "错误"}));
    EXPECT_TRUE(d.clipboard.dibs.empty());
    EXPECT_FALSE(std::filesystem::exists(d.dir / "out.ico"));

    // A bitmap opened now starts a set of its own instead of having nowhere to go.
    d.Open(d.Put("pic.bmp", test::MakeBmpFile(24, 12, 0xFF0000)));
    ASSERT_NE(d.dlg.CurrentSet(), nullptr);
    ASSERT_EQ(d.dlg.CurrentSet()->ImageCount(), 1u);
    EXPECT_EQ(d.dlg.CurrentSet()->images[0].width, 24u);
    EXPECT_EQ(d.dlg.CurrentSet()->images[0].height, 12u);
    // The new set takes the bitmap's own size and depth, whereas a bitmap opened into an existing
    // image is fitted to that image.
    EXPECT_EQ(d.dlg.CurrentSet()->images[0].colourBits, 24u);
}

TEST(CaptureDlg, AboutFromTheButtonAndTheSystemMenu) {
    Dialog d;
    d.dlg.OnAboutButton();
    d.dlg.OnSysCommand(IDM_ABOUT);
    d.dlg.OnSysCommand(IDM_ABOUT | 0x3); // the low four bits belong to the system
    EXPECT_EQ(d.about.shown, 3);
    d.dlg.OnSysCommand(0xF060); // close
    EXPECT_EQ(d.about.shown, 3);
}

TEST(CaptureDlg, DestroyReleasesTheCurrentSet) {
    Dialog d;
    d.Open(d.Put("two.ico", TwoImageIco()));
    // The handler is called directly and the dialog object lives on, so its accessors can still be
    // asked.
    d.dlg.OnDestroy();
    EXPECT_EQ(d.dlg.CurrentSet(), nullptr);
    EXPECT_FALSE(d.dlg.HasModule());
}

} // namespace
} // namespace carvel
