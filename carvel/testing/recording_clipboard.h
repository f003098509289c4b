// A clipboard that records each call in order and keeps the images put on it; opening
// and emptying can be scripted to fail.
#pragma once

#include "carvel/images/platform.h"
#include "carvel/io/little_endian.h"

#include <string>
#include <utility>
#include <vector>

namespace carvel::test {

class RecordingClipboard final : public IClipboard {
public:
    bool Open() override {
        calls.push_back("open");
        ++opens;
        return openSucceeds;
    }
    bool Empty() override {
        calls.push_back("empty");
        emptied = true;
        dibs.clear();
        return emptySucceeds;
    }
    bool SetDib(Bytes dib) override {
        calls.push_back("set");
        dibs.push_back(std::move(dib));
        return true;
    }
    void Close() override {
        calls.push_back("close");
        ++closes;
    }

    bool openSucceeds = true;
    bool emptySucceeds = true;

    std::vector<std::string> calls; // "open", "empty", "set", "close"
    bool emptied = false;
    int opens = 0;
    int closes = 0;
    std::vector<Bytes> dibs;
};

} // namespace carvel::test
