// Records every message box the code under test shows, text and caption, in order.
#pragma once

#include "carvel/images/platform.h"

#include <string>
#include <vector>

namespace carvel::test {

struct Message {
    std::string text;
    std::string caption;
    friend bool operator==(const Message&, const Message&) = default;
};

class RecordingMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        shown.push_back(Message{text, caption});
    }
    std::vector<Message> shown;
};

} // namespace carvel::test
