#pragma once

#include <cstdint>
#include <functional>

// Modal windows and questions as the rest of the program must see them: while one is
// open, whom it was opened for must stay; and one that outlived whom it was put for
// must not act with its answer.

// True while a modal dialog runs, or a box or chooser is asked through its seam (a
// scripted one too).
bool ModalOpen();

// Whom questions are put for: a token that changes whenever that changes (the loaded
// user). Empty: always the same one.
void setQuestionOwner(std::function<uint64_t()> token);

// Notes whom a question is put for when it is asked; after the answer, whether that is
// still the one.
class AskedFor {
public:
    AskedFor();
    bool still() const;

private:
    uint64_t token_;
};

// Held by a seam while it puts a question: the question counts as open.
class OpenQuestion {
public:
    OpenQuestion();
    ~OpenQuestion();
    OpenQuestion(const OpenQuestion &) = delete;
    OpenQuestion &operator=(const OpenQuestion &) = delete;
};
