/*
 * Counts open questions in one global. The modal dialog hook adds ShowModal dialogs, OpenQuestion
 * adds questions asked through a seam, and ModalOpen tests the sum. AskedFor compares the owner
 * token when a question is asked with the token after the answer.
 */
#include "platform/gui/modal_questions.h"

#include <wx/modalhook.h>

#include <utility>

namespace {

int openQuestions = 0;
std::function<uint64_t()> questionOwner;

uint64_t currentOwner() {
    // Without a token source every owner reads as 0, so AskedFor::still is then always true.
    return questionOwner ? questionOwner() : 0;
}

// Every dialog run with ShowModal, the toolkit's own choosers included, passes here.
class ModalDialogCount final : public wxModalDialogHook {
public:
    ModalDialogCount() { Register(); }

protected:
    int Enter(wxDialog *) override {
        ++openQuestions;
        return wxID_NONE;
    }
    void Exit(wxDialog *) override { --openQuestions; }
};

ModalDialogCount modalDialogCount;

}  // namespace

bool ModalOpen() {
    return openQuestions > 0;
}

void setQuestionOwner(std::function<uint64_t()> token) {
    questionOwner = std::move(token);
}

AskedFor::AskedFor() : token_(currentOwner()) {}

bool AskedFor::still() const {
    return currentOwner() == token_;
}

OpenQuestion::OpenQuestion() {
    ++openQuestions;
}

OpenQuestion::~OpenQuestion() {
    --openQuestions;
}
