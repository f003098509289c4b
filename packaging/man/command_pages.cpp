// Writes a program's command list into its manual page and its README section.
//
//   PAGES man TEMPLATE OUT      the template with its marker lines filled in
//   PAGES readme README         rewrites the README's block for the program in place
//   PAGES check-readme README   fails, saying so, when that block is not what it would write
//
// The template's marker lines are the roff comments `.\" @synopsis@` and `.\" @commands@`;
// the README's block lies between `<!-- NAME commands -->` and `<!-- end NAME commands -->`.
#include "command_pages.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Text as roff shows it literally: backslashes and hyphens escaped, a line that would
// start with a control character guarded.
std::string RoffText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// A usage line in the manual's fonts: what is typed as it stands in bold, the words that
// stand for a value (all capitals: FILE, KEYFILE, T) in italics, brackets and bars plain.
std::string RoffUsage(std::string_view usage) {
    std::string out;
    std::size_t i = 0;
    while (i < usage.size()) {
        if (!IsWordChar(usage[i])) {
            out += RoffText(usage.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t end = i;
        bool upper = false;
        bool lower = false;
        while (end < usage.size() && IsWordChar(usage[end])) {
            upper = upper || std::isupper(static_cast<unsigned char>(usage[end])) != 0;
            lower = lower || std::islower(static_cast<unsigned char>(usage[end])) != 0;
            ++end;
        }
        out += (upper && !lower) ? "\\fI" : "\\fB";
        out += RoffText(usage.substr(i, end - i));
        out += "\\fR";
        i = end;
    }
    return out;
}

// Each form as a synopsis block of its own: the program's name, then the arguments with a
// hanging indent where they go on, never hyphenated.
std::string SynopsisLines(const DocumentedProgram& program) {
    std::string out;
    for (const DocumentedCommand& command : program.commands) {
        out += ".SY " + RoffText(program.name) + "\n" + RoffUsage(command.usage) + "\n.YS\n";
    }
    return out;
}

std::string CommandEntries(const DocumentedProgram& program) {
    std::string out;
    for (const DocumentedCommand& command : program.commands) {
        out += ".TP\n" + RoffUsage(command.usage) + "\n" + RoffText(command.summary) + "\n";
    }
    return out;
}

std::string ReadmeBlock(const DocumentedProgram& program) {
    std::string out;
    for (const DocumentedCommand& command : program.commands) {
        out += "- `" + program.name + " " + command.usage + "`: " + command.summary + "\n";
    }
    return out;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in);
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

int Fail(const std::string& problem) {
    std::cerr << "command-pages: " << problem << "\n";
    return 1;
}

int WriteManual(const DocumentedProgram& program, const std::string& from, const std::string& to) {
    std::string text;
    if (!ReadFile(from, text)) {
        return Fail("cannot read " + from);
    }
    int filled = 0;
    for (const auto& [marker, lines] :
         {std::pair{std::string(".\\\" @synopsis@\n"), SynopsisLines(program)},
          std::pair{std::string(".\\\" @commands@\n"), CommandEntries(program)}}) {
        const std::size_t at = text.find(marker);
        if (at == std::string::npos) {
            return Fail(from + " has no line " + marker.substr(0, marker.size() - 1));
        }
        text.replace(at, marker.size(), lines);
        ++filled;
    }
    return filled == 2 && WriteFile(to, text) ? 0 : Fail("cannot write " + to);
}

// The README with the program's block as it would write it; false without the block.
bool ReadmeWith(const DocumentedProgram& program, const std::string& readme, std::string& out,
                std::string& current) {
    const std::string begin = "<!-- " + program.name + " commands -->\n";
    const std::string end = "<!-- end " + program.name + " commands -->\n";
    const std::size_t from = readme.find(begin);
    const std::size_t to = from == std::string::npos ? from : readme.find(end, from);
    if (to == std::string::npos) {
        return false;
    }
    const std::size_t inner = from + begin.size();
    current = readme.substr(inner, to - inner);
    out = readme.substr(0, inner) + ReadmeBlock(program) + readme.substr(to);
    return true;
}

int UpdateReadme(const DocumentedProgram& program, const std::string& path, bool check) {
    std::string readme;
    if (!ReadFile(path, readme)) {
        return Fail("cannot read " + path);
    }
    std::string updated;
    std::string current;
    if (!ReadmeWith(program, readme, updated, current)) {
        return Fail(path + " has no block <!-- " + program.name + " commands --> ... <!-- end " +
                    program.name + " commands -->");
    }
    if (check) {
        if (updated == readme) {
            return 0;
        }
        return Fail(path + ": the command list of " + program.name +
                    " differs from the program's table; it should read:\n" + ReadmeBlock(program) +
                    "but reads:\n" + current);
    }
    return WriteFile(path, updated) ? 0 : Fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    const DocumentedProgram program = DocumentedCommands();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "man" && argc == 4) {
        return WriteManual(program, argv[2], argv[3]);
    }
    if ((mode == "readme" || mode == "check-readme") && argc == 3) {
        return UpdateReadme(program, argv[2], mode == "check-readme");
    }
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "command-pages")
              << " man TEMPLATE OUT | readme README | check-readme README\n";
    return 2;
}
