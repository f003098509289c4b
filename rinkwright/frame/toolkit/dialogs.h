#pragma once

#include <optional>
#include <string>

// Modal dialogs as the windows' logic sees them. The program reports every failure where it
// happens, in one of five message-box styles, and asks for text in one-line prompts.
// Every text here, both ways, is UTF-8: a name from the set enters a message through
// Utf8Of, and a typed name becomes set text through SetTextFromUtf8, which may refuse it.

namespace rinkwright::ui {

enum class MessageStyle {
    OkStop,           // errors
    OkQuestion,       // notices
    OkCancelQuestion, //
    YesNoQuestion,    // confirmations; Yes continues
    OkInformation,
};

enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer Message(const std::string& text, const std::string& title,
                           MessageStyle style) = 0;

    // The typed line, or nothing when the user cancelled or left the line empty: the
    // program treats both alike, so the rule lives here and not in every caller.
    std::optional<std::string> Prompt(const std::string& prompt, const std::string& title,
                                      const std::string& defaultAnswer);

    // The chosen file's full path, or nothing when the dialog was cancelled. The pattern
    // preselects which names are offered ("?????key.db").
    virtual std::optional<std::string> OpenFile(const std::string& title,
                                                const std::string& pattern) = 0;

protected:
    // Nothing when cancelled; the empty string when accepted empty.
    virtual std::optional<std::string> AskLine(const std::string& prompt, const std::string& title,
                                               const std::string& defaultAnswer) = 0;
};

// Where nobody can type a line or pick a file (the command line, scripted runs,
// benchmarks): every prompt and every file dialog is cancelled, and only the messages are
// left to the one deriving.
class MessageOnlyDialogs : public Dialogs {
public:
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
};

// The mouse pointer; long computations show the hourglass.
class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void SetBusy(bool busy) = 0;

private:
    friend class Hourglass;
    int depth_ = 0;
};

// Shows the hourglass for the lifetime of the guard. Guards nest: the pointer comes back
// only when the outermost one ends, so a long operation calling another stays busy.
class Hourglass {
public:
    explicit Hourglass(BusyPointer& pointer);
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    BusyPointer& pointer_;
};

} // namespace rinkwright::ui
