/*
 * Answers dialogs and random draws from queues filled beforehand, so code that would wait for a
 * user runs to its end. Each dialog call first records what it was asked to show, then takes the
 * front of its own queue. An empty queue raises a counter and gives a fallback rather than an
 * error, so a test has to read the counters to notice it.
 */
#include "rinkwright/testing/scripted_dialogs.h"

#include <ostream>

namespace rinkwright::ui::testing {

DialogRecord MessageRecord(std::string text, std::string title, MessageStyle style) {
    return {DialogKind::Message, std::move(text), std::move(title), style, {}};
}

// The style, which a prompt does not have, gets the member's default, since comparing two records
// compares this field too.
DialogRecord PromptRecord(std::string text, std::string title, std::string defaultAnswer) {
    return {DialogKind::Prompt, std::move(text), std::move(title), MessageStyle::OkStop,
            std::move(defaultAnswer)};
}

DialogRecord OpenFileRecord(std::string pattern, std::string title) {
    return {DialogKind::OpenFile, std::move(pattern), std::move(title), MessageStyle::OkStop, {}};
}

void PrintTo(const DialogRecord& record, std::ostream* out) {
    *out << "{" << record.title << ": \"" << record.text << "\"";
    if (record.kind == DialogKind::Prompt) {
        *out << " [" << record.defaultAnswer << "]";
    }
    *out << "}";
}

Answer ScriptedDialogs::Message(const std::string& text, const std::string& title,
                                MessageStyle style) {
    // Recorded before an answer is looked for, so a box that finds the queue empty still shows in
    // Records().
    records_.push_back(MessageRecord(text, title, style));
    const bool okOnly = style == MessageStyle::OkStop || style == MessageStyle::OkQuestion ||
                        style == MessageStyle::OkInformation;
    // Returns without touching answers_: with No queued, an OkStop box gives Ok and the
    // YesNoQuestion after it still gets the No.
    if (okOnly) {
        return Answer::Ok;
    }
    if (answers_.empty()) {
        ++unanswered_;
        return style == MessageStyle::YesNoQuestion ? Answer::No : Answer::Cancel;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::AskLine(const std::string& prompt,
                                                    const std::string& title,
                                                    const std::string& defaultAnswer) {
    records_.push_back(PromptRecord(prompt, title, defaultAnswer));
    if (lines_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel: the caller sees the same as with an empty queue, but
    // unanswered_ does not rise.
    std::optional<std::string> line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& title,
                                                     const std::string& pattern) {
    // The pattern goes in as the record's text, so the arguments swap places here.
    records_.push_back(OpenFileRecord(pattern, title));
    if (files_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    std::optional<std::string> path = std::move(files_.front());
    files_.pop_front();
    return path;
}

double ScriptedRandom::Next() {
    if (draws_.empty()) {
        ++exhausted_;
        return 0.0;
    }
    const double draw = draws_.front();
    draws_.pop_front();
    return draw;
}

} // namespace rinkwright::ui::testing
