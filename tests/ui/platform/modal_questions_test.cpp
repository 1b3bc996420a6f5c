#include "platform/gui/modal_questions.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gui/choosers.h"
#include "platform/gui/message_box.h"
#include "tests/ui/harness.h"

namespace {

// A box and the three choosers, each answered by a script that first lets meanwhile
// happen while the question is up.
class ScriptedQuestions : public MessageBoxes, public Choosers {
public:
    ScriptedQuestions() {
        setMessageBoxes(this);
        setChoosers(this);
    }
    ~ScriptedQuestions() override {
        setMessageBoxes(nullptr);
        setChoosers(nullptr);
    }

    int show(const MessageBoxRequest &) override {
        meanwhile();
        return IDYES;
    }
    std::optional<wxString> chooseFile(const FileChoice &) override {
        meanwhile();
        return wxString("/tmp/chosen.txt");
    }
    std::optional<FontChoice> chooseFont(wxWindow *, const FontChoice &initial) override {
        meanwhile();
        return initial;
    }
    std::optional<wxColour> chooseColour(wxWindow *, const wxColour &) override {
        meanwhile();
        return *wxRED;
    }

    std::function<void()> meanwhile;
};

// Every question put through a seam counts as open while it is up, and its answer comes
// through only while the one it was put for is still there.
TEST(ModalQuestionsTest, AnAnswerComesThroughOnlyForWhomItWasAsked) {
    uint64_t owner = 7;
    setQuestionOwner([&owner] { return owner; });
    ScriptedQuestions script;
    const FontChoice font{*wxNORMAL_FONT, *wxBLACK};
    struct Case {
        const char *what;
        std::function<bool()> answered;
    };
    const Case cases[] = {
        {"box", [] { return messageBoxes().show(MessageBoxRequest{}) == IDYES; }},
        {"file", [] { return choosers().chooseFile(FileChoice{}).has_value(); }},
        {"font", [&] { return choosers().chooseFont(nullptr, font).has_value(); }},
        {"colour", [] { return choosers().chooseColour(nullptr, *wxBLACK).has_value(); }},
    };
    for (const Case &c : cases) {
        for (bool ownerChanges : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (ownerChanges ? ", owner changed" : ""));
            bool openMeanwhile = false;
            script.meanwhile = [&] {
                openMeanwhile = ModalOpen();
                if (ownerChanges) ++owner;
            };
            EXPECT_FALSE(ModalOpen());
            EXPECT_EQ(c.answered(), !ownerChanges);
            EXPECT_TRUE(openMeanwhile);
            EXPECT_FALSE(ModalOpen());
        }
    }
    // A box whose owner went comes back as one closed without a choice.
    script.meanwhile = [&owner] { ++owner; };
    EXPECT_EQ(messageBoxes().show(MessageBoxRequest{}), IDCANCEL);
    setQuestionOwner(nullptr);
}

TEST(ModalQuestionsTest, AModalDialogIsOpenWhileItRuns) {
    wxDialog dialog(nullptr, wxID_ANY, "modal");
    bool openMeanwhile = false;
    whenModal(&dialog, [&] {
        openMeanwhile = ModalOpen();
        dialog.EndModal(wxID_OK);
    });
    EXPECT_FALSE(ModalOpen());
    dialog.ShowModal();
    EXPECT_TRUE(openMeanwhile);
    EXPECT_FALSE(ModalOpen());
}

}  // namespace
