/*
 * Folds an empty answer into a cancelled prompt and counts hourglass guards in the pointer they
 * share.
 */
#include "rinkwright/frame/toolkit/dialogs.h"

namespace rinkwright::ui {

std::optional<std::string> Dialogs::Prompt(const std::string& prompt, const std::string& title,
                                           const std::string& defaultAnswer) {
    std::optional<std::string> answer = AskLine(prompt, title, defaultAnswer);
    if (!answer || answer->empty()) {
        return std::nullopt;
    }
    return answer;
}

Hourglass::Hourglass(BusyPointer& pointer) : pointer_(pointer) {
    // Two nested guards take the depth through 0, 1, 2, 1, 0 but call SetBusy just twice.
    if (pointer_.depth_++ == 0) {
        pointer_.SetBusy(true);
    }
}

Hourglass::~Hourglass() {
    if (--pointer_.depth_ == 0) {
        pointer_.SetBusy(false);
    }
}

} // namespace rinkwright::ui
