/*
 * Holds the command line's forms in one constant table and prints usage text from it. WriteUsage
 * walks the span that CommandForms returns, in table order, so a form added to the table shows up
 * in the output without a change to the printing code. The summaries are stored as unbroken text
 * and wrapped only while printing.
 */
#include "carvel/tools/cli_usage.h"

#include <array>

namespace carvel::cli {

// A name may occur more than once: "extract" has one entry for a single item and one for --all, so
// a lookup by name alone finds two forms.
std::span<const CommandForm> CommandForms() {
    // Static storage keeps the array alive after the return; a span over an ordinary local would
    // dangle.
    static constexpr std::array kForms = {
        CommandForm{"list", "list [--recursive] [--cursors] FILE...",
                    "Prints one line per item the dialog lists: the item's text, a tab, and "
                    "its images as WIDTHxHEIGHTxBITS separated by spaces, \"png\" after an "
                    "image stored as PNG. With more than one FILE, or with --recursive, each "
                    "file's lines follow a line \"==> FILE <==\". --recursive walks each "
                    "folder named for icon files (.ico), bitmaps (.bmp) and modules (any file "
                    "that starts with MZ), in name order; the files among them without icons "
                    "are passed over. --cursors lists a module's cursor groups instead, as "
                    "\"Cursor [ID]\" with each image's hot spot after it (WxHxBITS@X,Y)."},
        CommandForm{"extract", "extract FILE [--item N] -o OUT",
                    "Writes item N (the first when not given) as an icon file when OUT ends "
                    "in .ico, or its first image as a bitmap when OUT ends in .bmp; an OUT "
                    "without an extension gets .ICO, and -o - writes the icon file to standard "
                    "output. An existing file is replaced."},
        CommandForm{"extract", "extract [--recursive] [--cursors] FILE... --all -o DIR [--png]",
                    "Writes every item into DIR (created when missing), one .ico file each, "
                    "named after the group's id or name or after FILE; names that would "
                    "collide are numbered. --png also writes each image as NAME-INDEX.png. "
                    "With more than one FILE, or with --recursive, each file's items go into "
                    "a folder of DIR named after the file. --cursors writes each cursor group "
                    "as a .cur file with its hot spots instead (no --png). A last line says "
                    "how many files were written and how many items skipped."},
    };
    return kForms;
}

void WriteUsage(std::ostream& out, bool withSummaries) {
    bool first = true;
    for (const CommandForm& form : CommandForms()) {
        out << (first ? "usage: carvel-cli " : "       carvel-cli ") << form.usage << '\n';
        if (withSummaries) {
            // Broken at spaces into lines of at most 79 columns under the usage line.
            constexpr std::string_view kIndent = "           ";
            // Only this view shrinks as words are taken off its front; the table's text stays as
            // it is.
            std::string_view text = form.summary;
            std::size_t column = 0;
            while (!text.empty()) {
                // At the last word find gives npos: substr then takes all that is left, and text
                // becomes empty, which ends the loop.
                const std::size_t space = text.find(' ');
                const std::string_view word = text.substr(0, space);
                text =
                    space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
                // The 1 is the joining space: at column 75 a 3-letter word ends at 79 and stays, a
                // 4-letter one would reach 80 and wraps. Requiring column > 0 keeps an overlong
                // word from leaving an empty line before it.
                if (column > 0 && column + 1 + word.size() > 79) {
                    out << '\n';
                    column = 0;
                }
                out << (column == 0 ? kIndent : " ") << word;
                // Column counts the indent too, so the limit applies to the whole printed line.
                column += (column == 0 ? kIndent.size() : 1) + word.size();
            }
            out << '\n';
        }
        first = false;
    }
    // These two options have no table entry, so callers of CommandForms don't see them.
    out << "       carvel-cli --help | --version\n";
}

} // namespace carvel::cli
