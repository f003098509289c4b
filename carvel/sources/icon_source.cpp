/*
 * Turns a path into an opened source: the extension picks icon file, bitmap or module, and Open
 * fills the list together with whichever of the module, the set and the preview that kind has. The
 * public openings are thin wrappers that differ only in the arguments they pass to Open. The item
 * methods test module_ first and otherwise fall back on what was kept at open, fileSet_ or
 * filePreview_. An icon or bitmap file that cannot be read still gives a source, possibly with an
 * empty list, whereas a module that cannot be used gives an error.
 */
#include "carvel/sources/icon_source.h"

#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"

#include <algorithm>

namespace carvel {

namespace {

// Both separators count on every platform. For a path that ends in one, such as "icons/", the
// result is the path's size, 6, so the file name is empty.
std::size_t FileNameStart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

std::vector<IconImageShape> ShapesOf(const IconSet& set) {
    std::vector<IconImageShape> shapes;
    shapes.reserve(set.images.size());
    for (const IconImage& image : set.images) {
        shapes.push_back(IconImageShape{image.width, image.height, image.colourBits,
                                        image.colourRows, image.maskRows, image.png});
    }
    return shapes;
}

// A listed icon file: its item is described from the directory and image headers read
// at open, which no other opening keeps.
class DescribedIconFile final : public IconSource {
public:
    DescribedIconFile(std::string path, std::vector<IconImageShape> shapes)
        : IconSource(SourceKind::IconFile, std::move(path)), shapes_(std::move(shapes)) {}
    std::optional<std::vector<IconImageShape>> DescribeItem(const ListItem&,
                                                            IMessageSink&) override {
        // A copy is returned, so the same item can be described more than once.
        return shapes_;
    }

private:
    std::optional<std::vector<IconImageShape>> shapes_;
};

} // namespace

std::string LowerExtension(const std::string& path) {
    const std::size_t nameStart = FileNameStart(path);
    const auto dot = path.find_last_of('.');
    // A dot before the file name belongs to a directory: in "dir.d/file" the dot is at 3 and the
    // name starts at 5 + 1 = 6, so there is no extension.
    if (dot == std::string::npos || dot < nameStart) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    // Only ASCII letters are folded, so the result does not depend on the locale and the bytes of
    // UTF-8 characters stay as they are.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

SourceKind SourceKindOf(const std::string& lowerExtension) {
    if (lowerExtension == "ico") {
        return SourceKind::IconFile;
    }
    if (lowerExtension == "bmp") {
        return SourceKind::BitmapFile;
    }
    return SourceKind::Module;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = FileNameStart(path);
    const auto dot = path.find_last_of('.');
    // A path without a file name ("icons/") is left alone, and so is a name holding a dot
    // anywhere, even at its end: "name." counts as having an extension.
    if (path.size() == nameStart || (dot != std::string::npos && dot >= nameStart)) {
        return path;
    }
    return path + "." + extension;
}

IconSource::~IconSource() = default;

IconSource::OpenResult IconSource::OpenForDialog(const std::string& path, const IconSet* bitmapBase,
                                                 IMessageSink& messages, IPngDecoder* png) {
    return Open(path, bitmapBase, messages, png, IconFileRead::Whole, true);
}

IconSource::OpenResult IconSource::OpenForExtraction(const std::string& path,
                                                     IMessageSink& messages, IPngDecoder* png) {
    return Open(path, nullptr, messages, png, IconFileRead::Checked, true);
}

IconSource::OpenResult IconSource::OpenForListing(const std::string& path, IMessageSink& messages,
                                                  IPngDecoder* png) {
    // A listing finds each item's group by GroupIndex and never needs its key: a copy
    // of every name would cost it an allocation per group, and another to free it.
    return Open(path, nullptr, messages, png, IconFileRead::Described, false);
}

IconSource::OpenResult IconSource::Open(const std::string& path, const IconSet* bitmapBase,
                                        IMessageSink& messages, IPngDecoder* png,
                                        IconFileRead iconFile, bool keyed) {
    switch (SourceKindOf(LowerExtension(path))) {
    case SourceKind::IconFile: {
        std::unique_ptr<IconSource> source;
        if (iconFile == IconFileRead::Whole) {
            // The constructor is protected, which std::make_unique cannot reach, hence the plain
            // new here and below.
            source.reset(new IconSource(SourceKind::IconFile, path));
            source->fileSet_ = ReadIcoFile(path, messages);
        } else {
            auto shapes = DescribeIcoPath(path);
            // The refusal is shown but does not end the opening: the preview below may still list
            // the file.
            if (!shapes) {
                messages.ShowMessage(shapes.error().message, path);
            }
            if (shapes && iconFile == IconFileRead::Described) {
                source = std::make_unique<DescribedIconFile>(path, std::move(shapes).value());
            } else {
                // Reached for an extraction, and for a listing whose headers were refused. With no
                // set and no shapes kept, DescribeItem then gives nullopt.
                source.reset(new IconSource(SourceKind::IconFile, path));
            }
        }
        // The system's extraction does not stop where the reader does: a file the
        // reader refuses may still show, and list, an icon. A file read whole gives
        // the same picture from the set, without being read again.
        source->filePreview_ =
            source->fileSet_ ? FirstIconOf(*source->fileSet_, png) : ExtractFirstIcon(path, png);
        // The list holds the path only when there is a picture, so a count of 0 does not by itself
        // mean that the file could not be read.
        if (source->filePreview_) {
            source->list_.AddString(path);
        }
        return source;
    }
    case SourceKind::BitmapFile: {
        std::unique_ptr<IconSource> source(new IconSource(SourceKind::BitmapFile, path));
        // The import works on a copy, so the caller's base set is left unchanged whatever happens.
        source->fileSet_ = std::make_unique<IconSet>(bitmapBase ? *bitmapBase : MakeUntitledSet());
        IconSet& set = *source->fileSet_;
        // The emptiness test guards the front() in the body, which is undefined on an empty
        // vector.
        if (ImportBmpIntoSet(path, set, true, messages) && !set.images.empty()) {
            source->filePreview_ = MakeIconHandle(set.images.front(), png);
        }
        if (source->filePreview_) {
            source->list_.AddString(path);
        }
        return source;
    }
    case SourceKind::Module:
        break;
    }
    auto opened = OpenModule(path);
    // A failed result and a successful one holding a null pointer are reported alike; only the
    // detail text tells them apart.
    if (!opened || !opened.value()) {
        return Failure<IconSourceError>{IconSourceError::ModuleNotLoadable,
                                        path + kModuleNotLoadable,
                                        opened ? "no module" : opened.error().detail};
    }
    std::unique_ptr<ModuleFile> module = std::move(opened).value();
    std::unique_ptr<IconSource> source(new IconSource(SourceKind::Module, path));
    // What EnumGroupIconNames would add one by one, sorted once.
    const std::vector<GroupKey>& groups = module->GroupIcons();
    if (groups.empty()) {
        return Failure<IconSourceError>{IconSourceError::NoGroupIcons, kEnumerationFailed,
                                        "the module has no group icons"};
    }
    // Items are built in the module's group order, items[i] from groups[i]. GroupIndex relies on
    // this: the list sorts them but remembers the place each was added at, which must remain an
    // index into GroupIcons().
    std::vector<ListItem> items(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        items[i].text = GroupItemText(groups[i]);
        if (keyed) {
            items[i].key = groups[i];
        }
    }
    source->list_.Assign(std::move(items));
    source->module_ = std::move(module);
    return source;
}

std::unique_ptr<IconSet> IconSource::ReadItemSet(const ListItem& item, IMessageSink& messages) {
    if (module_) {
        // An item without a key, as a listing makes them, gives null here with no message shown.
        return item.key ? ReadModuleIconGroup(*module_, path_, &*item.key, messages) : nullptr;
    }
    return fileSet_ ? std::make_unique<IconSet>(*fileSet_) : nullptr;
}

std::unique_ptr<IconSet> IconSource::ReloadItemSet(const ListItem& item,
                                                   IMessageSink& messages) const {
    if (module_) {
        // This overload takes only the path, so the module held open by this source is not used.
        return item.key ? ReadModuleIconGroup(path_, &*item.key, messages) : nullptr;
    }
    return fileSet_ ? std::make_unique<IconSet>(*fileSet_) : nullptr;
}

std::optional<std::vector<IconImageShape>> IconSource::DescribeItem(const ListItem& item,
                                                                    IMessageSink& messages) {
    if (module_) {
        if (!item.key) {
            return std::nullopt;
        }
        return DescribeModuleGroup(*module_, path_, *item.key, messages);
    }
    // Null when the file could not be read, when it was only checked, or once TakeFileSet has
    // handed the set over.
    if (!fileSet_) {
        return std::nullopt;
    }
    return ShapesOf(*fileSet_);
}

std::optional<RgbaImage> IconSource::ItemPreview(const ListItem& item, IPngDecoder* png) {
    if (module_) {
        if (!item.key) {
            return std::nullopt;
        }
        return LoadModulePreviewIcon(*module_, *item.key, png);
    }
    // The picture is held apart from the set, so it remains available after TakeFileSet.
    return filePreview_;
}

} // namespace carvel
