#pragma once

#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/frame/toolkit/random.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Stand-ins for the dialogs, the pointer, the generator and the clock: a test queues the
// user's answers and the draws beforehand and reads back every box that was shown.

namespace rinkwright::ui::testing {

enum class DialogKind { Message, Prompt, OpenFile };

struct DialogRecord {
    DialogKind kind = DialogKind::Message;
    std::string text; // message text, prompt text or the open dialog's pattern
    std::string title;
    MessageStyle style = MessageStyle::OkStop; // messages only
    std::string defaultAnswer;                 // prompts only

    friend bool operator==(const DialogRecord&, const DialogRecord&) = default;
    // A failing comparison shows the texts, not the object's bytes.
    friend std::ostream& operator<<(std::ostream& out, const DialogRecord& r) {
        return out << "{kind " << static_cast<int>(r.kind) << ", text \"" << r.text
                   << "\", title \"" << r.title << "\", style " << static_cast<int>(r.style)
                   << ", default \"" << r.defaultAnswer << "\"}";
    }
};

DialogRecord MessageRecord(std::string text, std::string title, MessageStyle style);
DialogRecord PromptRecord(std::string text, std::string title, std::string defaultAnswer);
DialogRecord OpenFileRecord(std::string pattern, std::string title);
// How a test's failure shows a record: its title and text rather than its bytes.
void PrintTo(const DialogRecord& record, std::ostream* out);

class ScriptedDialogs final : public Dialogs {
public:
    // Answers are consumed in order, each by the next dialog of its kind. A box with only
    // an OK button needs no queued answer. A question or a dialog that finds no answer
    // queued is counted in Unanswered() and answered No, Cancel or cancelled.
    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    void QueueLine(std::optional<std::string> line) { lines_.push_back(std::move(line)); }
    void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

    Answer Message(const std::string& text, const std::string& title, MessageStyle style) override;
    std::optional<std::string> OpenFile(const std::string& title,
                                        const std::string& pattern) override;

    const std::vector<DialogRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    int Unanswered() const { return unanswered_; }
    // Queued answers nobody asked for: a test that expects a question that never came.
    std::size_t Leftover() const { return answers_.size() + lines_.size() + files_.size(); }

protected:
    std::optional<std::string> AskLine(const std::string& prompt, const std::string& title,
                                       const std::string& defaultAnswer) override;

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> lines_;
    std::deque<std::optional<std::string>> files_;
    std::vector<DialogRecord> records_;
    int unanswered_ = 0;
};

class CountingPointer final : public BusyPointer {
public:
    void SetBusy(bool busy) override {
        busy_ = busy;
        busyCount_ += busy ? 1 : 0;
    }
    bool Busy() const { return busy_; }
    int TimesBusy() const { return busyCount_; }

private:
    bool busy_ = false;
    int busyCount_ = 0;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(std::int64_t millis = 0) : millis_(millis) {}
    std::int64_t MillisecondsSinceMidnight() override { return millis_; }
    void Set(std::int64_t millis) { millis_ = millis; }

private:
    std::int64_t millis_;
};

// Returns the queued draws in order; records every reseeding. Running out of draws is a
// fault of the test and is counted, the draw then being 0.
class ScriptedRandom final : public Random {
public:
    void Queue(std::initializer_list<double> draws) { draws_.insert(draws_.end(), draws); }
    double Next() override;
    void Seed(std::uint64_t seed) override { seeds_.push_back(seed); }

    const std::vector<std::uint64_t>& Seeds() const { return seeds_; }
    int Exhausted() const { return exhausted_; }
    std::size_t Remaining() const { return draws_.size(); }

private:
    std::deque<double> draws_;
    std::vector<std::uint64_t> seeds_;
    int exhausted_ = 0;
};

} // namespace rinkwright::ui::testing
