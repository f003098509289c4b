// The open dialog's reading of a typed name on a file system that tells case apart.
#include "carvel/app/typed_name.h"
#include "carvel/testing/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace carvel {
namespace {

struct TypedCase {
    const char* what;
    std::vector<std::string> files; // in the folder
    std::string typed;
    std::string found; // "" for nothing
};

TEST(TypedName, FindsTheFileTheNameStandsForInAnyCase) {
    const TypedCase cases[] = {
        {"the default extension as given", {"two.ICO"}, "two", "two.ICO"},
        {"the default extension in another case", {"h.ico"}, "h", "h.ico"},
        {"a name in another case", {"Readme.Ico"}, "README.ICO", "Readme.Ico"},
        {"the exact name before one in another case", {"H.ICO", "h.ico"}, "h.ico", "h.ico"},
        {"the exact name before one in another case, upper", {"H.ICO", "h.ico"}, "H.ICO", "H.ICO"},
        {"the typed part's case before the extension's", {"H.ICO", "h.ico"}, "h", "h.ico"},
        {"the extension's case decides next", {"h.Ico", "h.iCO"}, "h", "h.iCO"},
        {"byte order decides a tie", {"h.icO", "h.Ico"}, "h", "h.Ico"},
        {"a file without extension as typed, exactly", {"h", "h.ico"}, "h", "h"},
        {"as typed before with the extension, in any case", {"H", "h.ico"}, "h", "H"},
        {"a name with an extension gets no other", {"h.bmp.ICO"}, "h.bmp", ""},
        {"another extension is not the default one", {"h.bmp"}, "h", ""},
        {"nothing like it", {"other.ico"}, "h", ""},
        {"a folder is not a file", {}, "sub", ""},
        {"non-ASCII letters are compared as they are", {"图标.ico"}, "图标", "图标.ico"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // Both folders stand in each row's directory, so for a typed sub the bare name and the one
        // with .ico each meet a folder and must be passed over.
        std::filesystem::create_directory(dir / "sub");
        std::filesystem::create_directory(dir / "sub.ico");
        for (const auto& f : c.files) {
            dir.Write(f, Bytes{1});
        }
        const auto found = FindTypedFile((dir / c.typed).string(), "ICO");
        EXPECT_EQ(found.value_or(""), c.found.empty() ? "" : (dir / c.found).string()) << c.what;
    }
}

TEST(TypedName, ARelativeNameIsLookedUpInTheWorkingFolder) {
    test::TempDir dir;
    dir.Write("Rel.ICO", Bytes{1});
    const auto before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is restored before the check below
    // and before the temporary folder is removed.
    std::filesystem::current_path(dir.Path());
    const auto found = FindTypedFile("rel", "ICO");
    std::filesystem::current_path(before);
    // A relative name gives a relative result, with the case of the file on disk.
    EXPECT_EQ(found.value_or(""), "Rel.ICO");
}

TEST(TypedName, AFolderThatCannotBeListedFindsNothing) {
    test::TempDir dir;
    // The folder does not exist; the answer is nothing, not an exception.
    EXPECT_FALSE(FindTypedFile((dir / "missing" / "h").string(), "ICO"));
    EXPECT_FALSE(FindTypedFile("", "ICO"));
}

} // namespace
} // namespace carvel
