// Icon sources: what a chosen file lists and what its items give, for the kinds the
// dialog refuses as well as those it takes.
#include "carvel/modules/module_internal.h"
#include "carvel/sources/icon_source.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace carvel {
namespace {

// Only a dot in the last path component counts as starting an extension, with both '/' and '\'
// ending a folder name. LowerExtension gives the part after the last dot in lower case, without
// the dot.
TEST(FileNames, ExtensionsAndTheDefaultExtension) {
    struct Case {
        const char* path;
        const char* lower;
        const char* withDefault;
    };
    // In "/a/b.d/name" the dot belongs to the folder, so the extension is empty and ".ICO" is
    // added. "trailing." has an empty extension too, but its dot already settles the matter and
    // nothing is added.
    const Case cases[] = {
        {"/a/b/Icon.ICO", "ico", "/a/b/Icon.ICO"},
        {"/a/b/pic.Bmp", "bmp", "/a/b/pic.Bmp"},
        {"/a/b.d/name", "", "/a/b.d/name.ICO"},
        {"/a/b/arch.tar.DLL", "dll", "/a/b/arch.tar.DLL"},
        {"/a/b/trailing.", "", "/a/b/trailing."},
        {"C:\\dir.x\\shell", "", "C:\\dir.x\\shell.ICO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowerExtension(c.path), c.lower) << c.path;
        // The default is passed without its dot and is added in the case given; an extension
        // already there keeps its own case.
        EXPECT_EQ(WithDefaultExtension(c.path, "ICO"), c.withDefault) << c.path;
    }
    // Just "ico" and "bmp" have kinds of their own here. An empty or unrelated extension counts as
    // a module, so it is left to the module loader to find out whether the content is one.
    EXPECT_EQ(SourceKindOf("ico"), SourceKind::IconFile);
    EXPECT_EQ(SourceKindOf("bmp"), SourceKind::BitmapFile);
    EXPECT_EQ(SourceKindOf("icl"), SourceKind::Module);
    EXPECT_EQ(SourceKindOf(""), SourceKind::Module);
    EXPECT_EQ(SourceKindOf("txt"), SourceKind::Module);
}

// Takes the length from the block itself so that the directory entry agrees with the stored image.
// The id must be the one the image's own resource is stored under, since that is how a group
// refers to its images.
test::GroupEntrySpec Entry(std::uint8_t size, std::uint16_t bits, const Bytes& block,
                           std::uint16_t id) {
    return {size, size, bits, static_cast<std::uint32_t>(block.size()), id};
}

TEST(IconSource, ReadsSixteenBitModulesThatTheDialogRefuses) {
    const Bytes icon = test::MakeIconBlock(32, 32, 4, 0x22);
    test::TempDir dir;
    const std::string path = (dir / "old.icl").string();
    // In an NE resource table the high bit marks a number instead of a name: 0x800E is type 14, a
    // group icon, and 0x8003 is type 3, a single icon. Group 7 refers to image 1, the id the icon
    // below it is stored under.
    test::WriteWholeFile(path, test::BuildNe({{0x800E, std::uint16_t{7},
                                               test::MakeGroupDirectory({Entry(32, 4, icon, 1)})},
                                              {0x8003, std::uint16_t{1}, icon}}));
    test::RecordingMessages messages;
    auto opened = IconSource::OpenForDialog(path, nullptr, messages, nullptr);
    ASSERT_TRUE(opened.ok());
    IconSource& source = *opened.value();
    EXPECT_EQ(source.Kind(), SourceKind::Module);
    ASSERT_NE(source.Module(), nullptr);
    // The source keeps one kind for modules; whether the file is 16-bit shows only in the kind of
    // the module behind it.
    EXPECT_EQ(source.Module()->Kind(), ModuleKind::Ne);
    ASSERT_EQ(source.Count(), 1);
    EXPECT_EQ(source.Item(0)->text, "Icon [7]");
    const auto set = source.ReadItemSet(*source.Item(0), messages);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->ImageCount(), 1u);
    // NE lengths count 16-byte units, so the block comes padded to them.
    const Bytes& block = set->images[0].block;
    // Rounds up to the next multiple of 16: a block of 744 bytes, for example, would come back as
    // 759 / 16 * 16 = 752.
    ASSERT_EQ(block.size(), (icon.size() + 15) / 16 * 16);
    // Compares the original bytes only, leaving out the padding. The size check above must come
    // first, because std::equal with three iterators does not look for the end of the block.
    EXPECT_TRUE(std::equal(icon.begin(), icon.end(), block.begin()));
    EXPECT_EQ(set->modulePath, path);
    EXPECT_TRUE(messages.shown.empty());
}

// The two files fail at different stages: one is no module at all, the other loads but has no icon
// groups. Both must give the same code and text however they are opened.
TEST(IconSource, RefusalsCarryTheTextTheUserIsShown) {
    const Bytes icon = test::MakeIconBlock(16, 16, 4, 0x11);
    test::TempDir dir;
    struct Case {
        const char* name;
        Bytes bytes;
        IconSourceError code;
        bool pathFirst;
        const char* message;
    };
    // The DLL holds a resource of type 3, a single icon, with no type 14 group to name it, so
    // there is nothing to list.
    const Case cases[] = {
        {"data.exe", Bytes(300, 0x5A), IconSourceError::ModuleNotLoadable, true,
         "文件载入错误，必须是WIN32的文件!"},
        {"icons.dll", test::BuildPe({{3, std::uint16_t{1}, 0, icon}}, false).bytes,
         IconSourceError::NoGroupIcons, false, "列举图标资源名时出错!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        test::WriteWholeFile(path, c.bytes);
        for (const test::Opening opening : test::kOpenings) {
            SCOPED_TRACE(test::NameOf(opening));
            test::RecordingMessages messages;
            const auto opened = test::OpenSource(opening, path, messages);
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().code, c.code);
            // The path, where there is one, stands directly before the text with no separator. The
            // comparison is exact, so a change to the wording has to be made here as well.
            EXPECT_EQ(opened.error().message, (c.pathFirst ? path : std::string()) + c.message);
            // A refusal travels in the result alone. If opening also showed it, a caller that
            // shows the returned message would show it twice.
            EXPECT_TRUE(messages.shown.empty());
        }
    }
    // This file is never written. A missing file gives the same code as one that cannot be loaded
    // as a module.
    for (const test::Opening opening : test::kOpenings) {
        test::RecordingMessages messages;
        const auto missing = test::OpenSource(opening, (dir / "missing.dll").string(), messages);
        ASSERT_FALSE(missing.ok()) << test::NameOf(opening);
        EXPECT_EQ(missing.error().code, IconSourceError::ModuleNotLoadable);
    }
}

TEST(IconSource, AnIconFileTheReaderRefusesStillListsWhatTheExtractionShows) {
    // A second entry that points past the end: the reader refuses the file, the
    // extraction skips the entry and shows the first image.
    Bytes file = test::MakeIcoFile({test::MakeIconImageBlock(16, 16, 0xFF0000FFu),
                                    test::MakeIconImageBlock(16, 16, 0xFF00FF00u)});
    // The second block is the last thing in the file, so losing 8 bytes cuts that image alone,
    // while its directory entry still states the full length.
    file.resize(file.size() - 8);
    test::TempDir dir;
    const std::string path = (dir / "cut.ico").string();
    test::WriteWholeFile(path, file);
    // Whatever it is opened for, the file is refused with the reader's words and still
    // lists, and nothing of it is described.
    for (const test::Opening opening : test::kOpenings) {
        SCOPED_TRACE(test::NameOf(opening));
        // A new sink for each opening lets the check below demand exactly one message.
        test::RecordingMessages messages;
        auto opened = test::OpenSource(opening, path, messages);
        ASSERT_TRUE(opened.ok());
        IconSource& source = *opened.value();
        EXPECT_EQ(source.Kind(), SourceKind::IconFile);
        // Checked before the calls further down, which are handed the same sink, so this message
        // can only come from the opening itself.
        EXPECT_EQ(messages.shown, (std::vector<test::Message>{{"读图标内容出错!", path}}));
        ASSERT_EQ(source.Count(), 1);
        // An icon file lists as a single item named by its path, however many images it holds.
        EXPECT_EQ(source.Item(0)->text, path);
        // The preview works although no set could be read, so it cannot depend on the reader
        // having accepted the file.
        EXPECT_TRUE(source.ItemPreview(*source.Item(0), nullptr).has_value());
        EXPECT_EQ(source.ReadItemSet(*source.Item(0), messages), nullptr);
        EXPECT_FALSE(source.DescribeItem(*source.Item(0), messages).has_value());
        EXPECT_EQ(source.TakeFileSet(), nullptr);
    }
}

// The dialog gets an icon file's whole set, a listing the shapes of its images (the
// same as the set's) and neither a set; an extraction, which streams the images
// itself, keeps neither.
TEST(IconSource, EachOpeningReadsAnIconFileAsFarAsItsCallerNeeds) {
    // The two images differ in size, so that the width checked below also shows that the shapes
    // keep the file's order.
    const Bytes file = test::MakeIcoFile({test::MakeIconImageBlock(16, 16, 0xFF0000FFu),
                                          test::MakeIconImageBlock(32, 32, 0xFF00FF00u)});
    test::TempDir dir;
    const std::string path = (dir / "two.ico").string();
    test::WriteWholeFile(path, file);
    test::RecordingMessages messages;
    // Filled by the Dialog pass and compared in the Listing pass, so Dialog has to come before
    // Listing in kOpenings.
    std::optional<std::vector<IconImageShape>> dialogShapes;
    for (const test::Opening opening : test::kOpenings) {
        SCOPED_TRACE(test::NameOf(opening));
        auto opened = test::OpenSource(opening, path, messages);
        ASSERT_TRUE(opened.ok());
        IconSource& source = *opened.value();
        ASSERT_EQ(source.Count(), 1);
        EXPECT_TRUE(source.ItemPreview(*source.Item(0), nullptr).has_value());
        // The shapes are asked for before the set is taken, while the source still has all that it
        // was opened with.
        const auto shapes = source.DescribeItem(*source.Item(0), messages);
        const auto set = source.TakeFileSet();
        switch (opening) {
        case test::Opening::Dialog:
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->ImageCount(), 2u);
            ASSERT_TRUE(shapes.has_value());
            dialogShapes = shapes;
            break;
        case test::Opening::Extraction:
            EXPECT_EQ(set, nullptr);
            EXPECT_FALSE(shapes.has_value());
            break;
        case test::Opening::Listing:
            EXPECT_EQ(set, nullptr);
            ASSERT_TRUE(shapes.has_value());
            ASSERT_EQ(shapes->size(), 2u);
            EXPECT_EQ((*shapes)[1].width, 32u);
            EXPECT_EQ(shapes, dialogShapes);
            break;
        }
    }
    // One sink serves all three openings, so this also shows that an extraction declines to
    // describe its item without a message.
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace carvel

namespace carvel {
namespace {

// A large module's items come sorted once by keys; they must land where adding them one
// by one to a sorted list box puts them (the dialog's own enumeration), numbered groups
// in text order ("Icon [10]" before "Icon [2]"), and each must know its group.
// The dialog's items carry their group's key; a listing's only name it by GroupIndex.
TEST(IconSource, ALargeModuleListsInTheOrderOfAddingItsGroupsOneByOne) {
    for (const bool named : {false, true}) {
        for (const bool listing : {false, true}) {
            test::ManyGroupsShape shape;
            shape.named = named;
            shape.images = {{16, 4}};
            const test::TempDir dir;
            const std::string path = dir.Write("many.dll", test::BuildManyGroupsPe(3000, shape));
            test::RecordingMessages messages;
            auto opened = test::OpenSource(listing ? test::Opening::Listing : test::Opening::Dialog,
                                           path, messages);
            ASSERT_TRUE(opened) << named;
            IconSource& source = *opened.value();

            // The expected order comes from a second, separate opening of the module, whose groups
            // are enumerated into a sorted list.
            auto module = OpenModule(path);
            ASSERT_TRUE(module);
            SortedIconList added;
            ASSERT_TRUE(EnumGroupIconNames(*module.value(), added));
            // Equal counts keep both Item(i) and At(i) in range in the loop below.
            ASSERT_EQ(source.Count(), added.Count());
            ASSERT_EQ(source.Count(), 3000);
            const std::vector<GroupKey>& groups = source.Module()->GroupIcons();
            for (int i = 0; i < added.Count(); ++i) {
                // Whole items can be compared for the dialog only. A listing's items have no key,
                // so their text is compared and the key is required to be absent.
                if (!listing) {
                    ASSERT_EQ(*source.Item(i), *added.At(i)) << named << " " << i;
                } else {
                    ASSERT_EQ(source.Item(i)->text, added.At(i)->text) << named << " " << i;
                    ASSERT_FALSE(source.Item(i)->key) << named << " " << i;
                }
                // GroupIndex turns a row of the sorted list into a position in the module's own
                // group table. Going through that table checks the key in both modes.
                ASSERT_EQ(groups[static_cast<std::size_t>(source.GroupIndex(i))], *added.At(i)->key)
                    << named << " " << i;
            }
            // This is not plain byte order: there '0' (0x30) comes before ']' (0x5D), which would
            // put "Icon [10]" ahead of "Icon [1]". The list's order puts the bracket before the
            // digits.
            if (!named) {
                EXPECT_EQ(source.Item(0)->text, "Icon [1]");
                EXPECT_EQ(source.Item(1)->text, "Icon [10]");
                EXPECT_EQ(source.Item(2)->text, "Icon [100]");
            }
        }
    }
}

} // namespace
} // namespace carvel
