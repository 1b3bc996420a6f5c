/*
 * Tests the GBK byte limit on text input. LimitEditToGbkBytes compares the text before and after
 * an edit. When the result would encode to more than maxBytes, it drops inserted characters whole
 * and keeps the tail. It returns the kept text, the caret and whether anything was cut. The second
 * test drives a real GbkLimitedText through typing and pasting.
 */
#include "ui/widgets/gbk_limited_text.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "platform/gui/text_codec.h"
#include "tests/ui/harness.h"

namespace {

wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

}  // namespace

TEST(GbkLimitedText, CutsWhatAnEditInsertsOnCharacterBoundaries) {
    struct Case {
        const char *before;
        const char *after;
        size_t maxBytes;
        const char *kept;
        long caret;  // -1: the edit stands
    } cases[] = {
        {"ab", "abc", 4, "abc", -1},
        {"", "中文字", 5, "中文", 2},         // the third character would take bytes 5-6
        {"ab", "a中文b", 5, "a中b", 2},       // inserted in the middle, tail kept
        {"中", "中\U00020000", 5, "中", 1},   // a four-byte character does not fit in 3
        {"abcdef", "abc", 4, "abc", -1},      // removing never cuts
        {"", "abcdef", 4, "abcd", 4},         // a set value is cut too
        {"abcdef", "abcdefg", 4, "abcd", 4},  // already over a lowered limit
    };
    // Chinese characters here take two GBK bytes each, so with a 5-byte limit "a中文b" keeps "a中b"
    // (4 bytes), since 文 would bring it to 6.
    for (const Case &c : cases) {
        LimitedEdit edit = LimitEditToGbkBytes(utf8(c.before), utf8(c.after), c.maxBytes);
        EXPECT_EQ(edit.text, utf8(c.kept)) << c.after;
        EXPECT_LE(textToGbk(edit.text).size(), c.maxBytes) << c.after;
        if (c.caret >= 0) {
            EXPECT_EQ(edit.caret, c.caret) << c.after;
        }
        EXPECT_EQ(edit.changed, c.caret >= 0) << c.after;
    }
}

TEST(GbkLimitedText, TypedAndPastedTextStaysWithinTheByteLimit) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, utf8("限长输入"));
    // The field allows 8 bytes and starts with "昵称", which already uses 4.
    auto *field = new GbkLimitedText(frame, 1001, 8, utf8("昵称"));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxEXPAND | wxALL, 8);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    int heard = 0;
    field->Bind(wxEVT_TEXT, [&heard](wxCommandEvent &) { ++heard; });

    field->SetInsertionPointEnd();
    field->WriteText(utf8("张三丰"));  // 4 bytes there, room for two more characters
    EXPECT_EQ(field->GetValue(), utf8("昵称张三"));
    EXPECT_EQ(field->GetInsertionPoint(), 4);
    EXPECT_GE(heard, 1);

    field->SetValue("ab");
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(utf8("一二三四五")));
        wxTheClipboard->Close();
        field->SetInsertionPoint(1);
        field->Paste();
        // The paste reaches the field through the event loop, so the check waits for the value to
        // change. "ab" leaves 6 bytes free, room for three of the five characters.
        pumpUntil([field] { return field->GetValue() != "ab"; });
        EXPECT_EQ(field->GetValue(), utf8("a一二三b"));
    }
    saveWindowShot(frame, "gbk_limited_text");
    frame->Destroy();
    pumpPending();
}
