#pragma once

#include <deque>
#include <vector>

#include "platform/gui/message_box.h"

// Answers message boxes from a script instead of waiting for a person, and records
// every box asked for; installs itself while it lives. Without a scripted answer a
// box is answered IDOK.
class FakeMessageBoxes : public MessageBoxes {
public:
    FakeMessageBoxes() { setMessageBoxes(this); }
    ~FakeMessageBoxes() override { setMessageBoxes(nullptr); }

    int show(const MessageBoxRequest &request) override {
        shown.push_back(request);
        if (answers.empty()) return IDOK;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::vector<MessageBoxRequest> shown;
};
