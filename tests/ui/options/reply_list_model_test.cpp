/*
 * Drives ReplyListModel on its own, with no window. load picks the entry the options name, and
 * choose, add and remove move the choice. choose and add first store the text typed into the shown
 * entry; remove takes no text. A table of cases replays step sequences from a fresh load and
 * compares the stored entries and the chosen index. A last test checks that a stored text is cut
 * to what the file keeps, on a character boundary.
 */
#include "ui/options/reply_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/user_files.h"

namespace {

using Entries = std::vector<std::string>;

TEST(ReplyListModel, OpensOnTheEntryTheOptionsNameElseTheFirst) {
    ReplyListModel list;
    // The name is matched exactly: "b" picks index 1, while "B" below matches no entry and falls
    // back to the first, index 0.
    list.load({"a", "b", "c"}, "b");
    EXPECT_EQ(list.chosen(), 1);
    list.load({"a", "b", "c"}, "B");
    EXPECT_EQ(list.chosen(), 0);
    // With no entries there is nothing to fall back to, so the choice is -1 and the shown text is
    // empty.
    list.load({}, "b");
    EXPECT_EQ(list.chosen(), -1);
    EXPECT_EQ(list.shownText(), "");
}

// A step: an edit typed into the shown entry, then a choice, an add or a delete.
struct Step {
    // Delete reads neither field: remove takes no text, so whatever a Delete step carries as typed
    // is thrown away.
    enum Kind { Choose, Add, Delete } kind;
    std::string edited;
    // Only Choose reads the index; the other kinds leave it at -1.
    int index = -1;  // for Choose
};

TEST(ReplyListModel, ChoosingAddingAndDeletingKeepWhatWasTyped) {
    // As many entries as the file keeps, and the same with the shown one typed over.
    const Entries full(kMaxTextListEntries, "r");
    Entries fullTyped = full;
    // Only the first entry changes, since the list opens on index 0 and add stores the typed text
    // there before refusing to grow.
    fullTyped.front() = "typed";
    const struct {
        const char *what;
        Entries start;
        std::vector<Step> steps;
        Entries entries;
        int chosen;
    } cases[] = {
        {"typing then choosing stores into the entry left",
         {"a", "b"},
         {{Step::Choose, "A!", 1}},
         {"A!", "b"},
         1},
        {"add keeps the edit and shows a new empty entry",
         {"a"},
         {{Step::Add, "a2"}},
         {"a2", ""},
         1},
        {"add to an empty list", {}, {{Step::Add, ""}}, {""}, 0},
        {"delete the middle shows the one before",
         {"a", "b", "c"},
         {{Step::Choose, "a", 1}, {Step::Delete, "typed, thrown away"}},
         {"a", "c"},
         0},
        {"delete the first keeps the new first shown",
         {"a", "b", "c"},
         {{Step::Delete, "x"}},
         {"b", "c"},
         0},
        {"delete the last shows the one before",
         {"a", "b", "c"},
         {{Step::Choose, "a", 2}, {Step::Delete, ""}},
         {"a", "b"},
         1},
        {"delete the only entry empties the choice", {"a"}, {{Step::Delete, "a"}}, {}, -1},
        {"delete with nothing left does nothing", {}, {{Step::Delete, ""}}, {}, -1},
        {"a line break ends the entry", {"a"}, {{Step::Add, "first\r\nsecond"}}, {"first", ""}, 1},
        {"add to a full list keeps the edit and adds nothing",
         full,
         {{Step::Add, "typed"}},
         fullTyped,
         0},
    };
    // Each case gets its own model, loaded with an empty name, so the first entry (or -1 when
    // empty) is chosen before the steps run.
    for (const auto &c : cases) {
        ReplyListModel list;
        list.load(c.start, "");
        for (const Step &step : c.steps) {
            switch (step.kind) {
                case Step::Choose:
                    list.choose(step.index, step.edited);
                    break;
                case Step::Add:
                    list.add(step.edited);
                    break;
                case Step::Delete:
                    list.remove();
                    break;
            }
        }
        EXPECT_EQ(list.entries(), c.entries) << c.what;
        EXPECT_EQ(list.chosen(), c.chosen) << c.what;
    }
}

TEST(ReplyListModel, AStoredTextIsWhatTheFileKeeps) {
    ReplyListModel list;
    // One empty entry gives store a chosen entry to write into.
    list.load({""}, "");
    // 125 ASCII bytes and a two-byte character: 127 bytes, the character does not fit.
    const std::string chinese = "\xc4\xe3";  // 你
    list.store(std::string(125, 'x') + chinese);
    EXPECT_EQ(list.shownText(), std::string(125, 'x'));
    // 124 plus 2 is 126 bytes, which fits, so only the trailing "y" is dropped: together with the
    // case above this pins the limit at 126 bytes.
    list.store(std::string(124, 'x') + chinese + "y");
    EXPECT_EQ(list.shownText(), std::string(124, 'x') + chinese);
}

}  // namespace
