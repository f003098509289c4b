// Icon sources: what a file chosen for opening gives. A path becomes the items to list
// and the kind of source it is; an item gives its icon set and its preview. The capture
// dialog and the command line both go through here, so they list and build the same.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/io/result.h"
#include "carvel/modules/module.h"
#include "carvel/sources/icon_list.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace carvel {

inline constexpr const char* kModuleNotLoadable = "文件载入错误，必须是WIN32的文件!";
inline constexpr const char* kEnumerationFailed = "列举图标资源名时出错!";

// What a path's extension makes of it, and so what an opened source is (a module's own
// kind, PE or NE, is its ModuleFile's Kind()).
enum class SourceKind { IconFile, BitmapFile, Module };

// The text after the last '.' of the file name (not of a directory), lower case.
std::string LowerExtension(const std::string& path);
// "ico" and "bmp" name icon and bitmap files; every other extension, or none, is
// browsed as a module.
SourceKind SourceKindOf(const std::string& lowerExtension);
// A file name typed without extension gets the default one.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

enum class IconSourceError {
    ModuleNotLoadable, // the path followed by kModuleNotLoadable
    NoGroupIcons,      // kEnumerationFailed
};

class IconSource {
public:
    using OpenResult = Result<std::unique_ptr<IconSource>, IconSourceError>;

    // Opens `path` for the dialog, which saves and copies an icon file's whole set, as
    // the kind its extension names.
    // - An icon file is read with ReadIcoFile (its messages shown, caption the path);
    //   its one item, the path, is listed when the first-icon extraction gives a picture.
    // - A bitmap file is imported with ImportBmpIntoSet, stretching, into a copy of
    //   `bitmapBase` (an untitled set when null); the path is listed when the set's first
    //   image can then be drawn.
    // - Anything else is loaded as a module (PE32, PE32+ or NE) and lists one item per
    //   group icon, each carrying its group's key. A file that is no module, or one
    //   without group icons, fails.
    // Items come in the order of a sorted list box (CompareListText).
    static OpenResult OpenForDialog(const std::string& path, const IconSet* bitmapBase,
                                    IMessageSink& messages, IPngDecoder* png);
    // Opens `path` for an extraction of every image: as for the dialog, except that an
    // icon file is only checked with DescribeIcoPath (the same messages as ReadIcoFile)
    // and gives no set; the caller reads its images one by one (IcoImageStream), never
    // holding the whole set.
    static OpenResult OpenForExtraction(const std::string& path, IMessageSink& messages,
                                        IPngDecoder* png);
    // Opens `path` for a listing, which only describes what is there: an icon file as
    // for an extraction, its item described from the directory and image headers read
    // then (none of its blocks is read, save for the one the first-icon extraction
    // draws); a module's items carry no key, GroupIndex names each one's group.
    static OpenResult OpenForListing(const std::string& path, IMessageSink& messages,
                                     IPngDecoder* png);

    IconSource(const IconSource&) = delete;
    IconSource& operator=(const IconSource&) = delete;
    virtual ~IconSource();

    SourceKind Kind() const { return kind_; }
    bool IsModule() const { return module_ != nullptr; }
    const std::string& Path() const { return path_; }
    ListItems Items() const { return list_.Items(); }
    int Count() const { return list_.Count(); }
    // Null when there is no item at `index`.
    const ListItem* Item(int index) const { return list_.At(index); }
    // For a module, the place in Module()->GroupIcons() of the group listed at `index`
    // (the list is sorted as text, the groups are in the module's order); -1 otherwise.
    int GroupIndex(int index) const { return module_ ? list_.AddedIndex(index) : -1; }
    // The open module, null for icon and bitmap files.
    ModuleFile* Module() { return module_.get(); }

    // The set an icon or bitmap file gave at open: the caller owns it from then on.
    // Null for a module, for an icon file that could not be read, or once taken.
    std::unique_ptr<IconSet> TakeFileSet() { return std::move(fileSet_); }

    // An item's set. A module's group is built from the module this source holds open
    // (ReadModuleIconGroup, its messages shown); an icon or bitmap file's item gives a
    // copy of the set read at open (nothing once it was taken).
    std::unique_ptr<IconSet> ReadItemSet(const ListItem& item, IMessageSink& messages);
    // The same, except that a module's group is built after loading the file anew, as
    // the dialog's save and copy do.
    std::unique_ptr<IconSet> ReloadItemSet(const ListItem& item, IMessageSink& messages) const;
    // What ReadItemSet would build for a module's group, measured from the first bytes
    // of each image, with the same messages; an icon or bitmap file's item is measured
    // from the set read at open, or for a listing from the headers read then.
    virtual std::optional<std::vector<IconImageShape>> DescribeItem(const ListItem& item,
                                                                    IMessageSink& messages);
    // An item's picture: the best-fit image of a module's group (LoadModulePreviewIcon),
    // or what was drawn for an icon or bitmap file at open.
    std::optional<RgbaImage> ItemPreview(const ListItem& item, IPngDecoder* png);

protected:
    IconSource(SourceKind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

private:
    // What the opening is for: the icon file read whole (the dialog), checked only (an
    // extraction) or described (a listing); a module's items with or without keys.
    enum class IconFileRead { Whole, Checked, Described };
    static OpenResult Open(const std::string& path, const IconSet* bitmapBase,
                           IMessageSink& messages, IPngDecoder* png, IconFileRead iconFile,
                           bool keyed);

    SourceKind kind_;
    std::string path_;
    SortedIconList list_;
    std::unique_ptr<ModuleFile> module_;
    std::unique_ptr<IconSet> fileSet_;
    std::optional<RgbaImage> filePreview_;
};

} // namespace carvel
