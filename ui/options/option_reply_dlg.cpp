/*
 * Builds the reply page: the automatic status settings and two ReplyListControls, one for the
 * automatic replies and one for the quick replies. Each wraps a ReplyListModel with a numbered
 * choice, an edit and add and delete buttons, and Show pushes the model back to the controls after
 * every change. OnKillActive checks the idle minutes before the page may be left. OnOK copies the
 * flags, the chosen replies, the idle action and the minutes into the options, while
 * WriteReplyFiles writes the lists separately.
 */
#include "ui/options/option_reply_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <limits>

#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "ui/options/idle_action_model.h"
#include "ui/options/option_control_ids.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/int_field.h"
#include "ui/widgets/int_field_model.h"

// Create must run before Load and before any handler, since they all use the controls it makes.
wxSizer *ReplyListControls::Create(wxWindow *box, const wxString &label, int listId, int textId,
                                   int addId, int deleteId) {
    list_ = new wxChoice(box, listId);
    add_ = new wxButton(box, addId, wxString::FromUTF8("增加"));
    delete_ = new wxButton(box, deleteId, wxString::FromUTF8("删除"));
    // One line, no longer than the reply files keep a line.
    text_ = new GbkLimitedText(box, textId, kMaxTextListEntry);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, label),
             wxSizerFlags().CentreVertical().Border(wxRIGHT, 6));
    row->Add(list_, wxSizerFlags().CentreVertical());
    row->AddStretchSpacer();
    row->Add(add_, wxSizerFlags().Border(wxRIGHT, 6));
    row->Add(delete_);
    list_->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnChoose(); });
    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAdd(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnDelete(); });
    return row;
}

void ReplyListControls::Load(std::vector<std::string> entries, const std::string &current) {
    model_.load(std::move(entries), current);
    // The choice shows only the numbers 1..count, so choice position i-1 is model entry i-1.
    for (int i = 1; i <= model_.count(); ++i) list_->Append(wxString::Format("%d", i));
    Show();
}

std::string ReplyListControls::Edited() const {
    return textToGbk(text_->GetValue());
}

void ReplyListControls::Show() {
    // With no chosen entry (negative), the selection is cleared.
    list_->SetSelection(model_.chosen() >= 0 ? model_.chosen() : wxNOT_FOUND);
    text_->ChangeValue(textFromGbk(model_.shownText()));
    const bool any = model_.count() > 0;
    // The edit needs both the page's enable flag and at least one entry; delete only needs an
    // entry.
    text_->Enable(enabled_ && any);
    add_->Enable(model_.canAdd());
    delete_->Enable(any);
}

void ReplyListControls::OnChoose() {
    // The edit's text is handed over with the new index before Show replaces the edit with the
    // chosen entry's text.
    model_.choose(list_->GetSelection(), Edited());
    Show();
}

void ReplyListControls::OnAdd() {
    if (!model_.canAdd()) return;
    model_.add(Edited());
    // Appends the new count as a number, so the choice stays as long as the model.
    list_->Append(wxString::Format("%d", model_.count()));
    Show();
    text_->SetFocus();
}

void ReplyListControls::OnDelete() {
    // Needs a chosen entry. The choice drops its last number because the numbers are positions,
    // not names of entries.
    if (model_.chosen() < 0) return;
    model_.remove();
    list_->Delete(list_->GetCount() - 1);
    Show();
}

std::string ReplyListControls::Store() {
    model_.store(Edited());
    return model_.shownText();
}

void ReplyListControls::Enable(bool on) {
    enabled_ = on;
    list_->Enable(on);
    // Only the choice and the edit follow the flag; the add and delete buttons keep what Show set.
    text_->Enable(on && model_.count() > 0);
}

// actionLine_ is -1 for an action outside the list, which leaves the choice with no selection.
COptionReplyDlg::COptionReplyDlg(ZynOption &options)
    : PropertyPage(kTemplateId, wxString::FromUTF8("回复设置")),
      options_(options),
      autoStatus_(options.flags & OPT_AUTO_STATUS),
      autoBack_(options.flags & OPT_AUTO_BACK),
      minutes_(options.idleMinutes),
      actionLine_(idle_action::lineOf(options.idleAction)) {}

void COptionReplyDlg::OnInitPage() {
    const auto text = [](const char *utf8) { return wxString::FromUTF8(utf8); };

    auto *status = new wxStaticBoxSizer(wxVERTICAL, this, text("自动状态转换设置"));
    wxWindow *statusBox = status->GetStaticBox();
    autoStatusBox_ = new wxCheckBox(statusBox, IDC_OPT_AUTO_STATUS, text("自动转换状态"));
    minutesText_ =
        new wxTextCtrl(statusBox, IDC_OPT_IDLE_MINUTES, wxString::Format("%u", minutes_),
                       wxDefaultPosition, wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS));
    action_ = new wxChoice(statusBox, IDC_OPT_IDLE_ACTION);
    for (const char *line : {"离开状态", "隐身状态", "离线状态"}) action_->Append(text(line));
    action_->SetSelection(actionLine_);
    autoBackBox_ =
        new wxCheckBox(statusBox, IDC_OPT_AUTO_BACK, text("有鼠标键盘动作时自动取消离开状态"));
    autoStatusBox_->SetValue(autoStatus_);
    autoBackBox_->SetValue(autoBack_);
    auto *idle = new wxBoxSizer(wxHORIZONTAL);
    idle->Add(minutesText_, wxSizerFlags().CentreVertical());
    idle->Add(new wxStaticText(statusBox, wxID_ANY, text("分钟鼠标键盘无动作时切换到")),
              wxSizerFlags().CentreVertical().Border(wxLEFT | wxRIGHT, 6));
    idle->Add(action_, wxSizerFlags().CentreVertical());
    status->Add(autoStatusBox_, wxSizerFlags().Border(wxBOTTOM, 4));
    status->Add(idle, wxSizerFlags().Border(wxBOTTOM, 4));
    status->Add(autoBackBox_);

    auto *away = new wxStaticBoxSizer(wxVERTICAL, this, text("留言设置"));
    wxWindow *awayBox = away->GetStaticBox();
    autoReplyBox_ = new wxCheckBox(awayBox, IDC_OPT_AUTO_REPLY, text("离开时自动回复(50字以内)"));
    autoReplyBox_->SetValue(options_.flags & OPT_AUTO_REPLY);
    wxSizer *awayRow = autoReplies_.Create(awayBox, text("留言选择"), IDC_OPT_AUTO_REPLY_LIST,
                                           IDC_OPT_AUTO_REPLY_TEXT, IDC_OPT_AUTO_REPLY_ADD,
                                           IDC_OPT_AUTO_REPLY_DELETE);
    away->Add(autoReplyBox_, wxSizerFlags().Border(wxBOTTOM, 4));
    away->Add(awayRow, wxSizerFlags().Expand().Border(wxBOTTOM, 4));
    away->Add(autoReplies_.Text(), wxSizerFlags().Expand());

    auto *quick = new wxStaticBoxSizer(wxVERTICAL, this, text("快捷回复设置"));
    wxWindow *quickBox = quick->GetStaticBox();
    wxSizer *quickRow = quickReplies_.Create(quickBox, text("快捷选择"), IDC_OPT_QUICK_REPLY_LIST,
                                             IDC_OPT_QUICK_REPLY_TEXT, IDC_OPT_QUICK_REPLY_ADD,
                                             IDC_OPT_QUICK_REPLY_DELETE);
    quick->Add(quickRow, wxSizerFlags().Expand().Border(wxBOTTOM, 4));
    quick->Add(new wxStaticText(quickBox, wxID_ANY, text("设置快捷回复(50字以内)")),
               wxSizerFlags().Border(wxBOTTOM, 2));
    quick->Add(quickReplies_.Text(), wxSizerFlags().Expand());

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(status, wxSizerFlags().Expand().Border(wxALL, 10));
    top->Add(away, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    top->Add(quick, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    // One vector serves both lists. A moved-from vector is only valid, not surely empty, so it is
    // cleared before the quick replies reuse it.
    std::vector<std::string> entries;
    loadAutoReplies(entries);
    autoReplies_.Load(std::move(entries), options_.autoReply);
    entries.clear();
    loadQuickReplies(entries);
    quickReplies_.Load(std::move(entries), options_.quickReply);

    autoStatusBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { EnableAutoStatus(); });
    autoReplyBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { EnableAutoReply(); });
    // Runs after Load, because Enable looks at the entry count to enable the edit.
    EnableAutoStatus();
    EnableAutoReply();
}

void COptionReplyDlg::EnableAutoStatus() {
    const bool on = autoStatusBox_->GetValue();
    minutesText_->Enable(on);
    action_->Enable(on);
    autoBackBox_->Enable(on);
}

void COptionReplyDlg::EnableAutoReply() {
    // Only the automatic replies follow their box; the quick replies stay enabled.
    autoReplies_.Enable(autoReplyBox_->GetValue());
}

bool COptionReplyDlg::OnKillActive() {
    std::optional<long> minutes = readIntField(textToGbk(minutesText_->GetValue()));
    // Rejects text that is not a number, negatives, and values above uint32_t (e.g. 4294967296),
    // and returns false so the page is not left with that value; "5" passes and is kept as 5.
    if (!minutes || *minutes < 0 || *minutes > std::numeric_limits<uint32_t>::max()) {
        SayNotAnInteger(minutesText_);
        return false;
    }
    // minutes_ changes only here, so OnOK writes the last value that passed this check.
    minutes_ = static_cast<uint32_t>(*minutes);
    return true;
}

void COptionReplyDlg::OnOK() {
    // Both lists are stored on each OK, whether automatic reply is on or not.
    options_.autoReply = autoReplies_.Store();
    options_.quickReply = quickReplies_.Store();
    const auto setBit = [this](uint32_t bit, bool on) {
        options_.flags = on ? options_.flags | bit : options_.flags & ~bit;
    };
    setBit(OPT_AUTO_REPLY, autoReplyBox_->GetValue());
    setBit(OPT_AUTO_STATUS, autoStatusBox_->GetValue());
    setBit(OPT_AUTO_BACK, autoBackBox_->GetValue());
    // With no line chosen (-1), the stored action is kept.
    options_.idleAction = idle_action::actionOf(action_->GetSelection(), options_.idleAction);
    options_.idleMinutes = minutes_;
}

void COptionReplyDlg::WriteReplyFiles() {
    // Writes the lists as the models hold them; after OnOK, each edit stored there is included.
    saveAutoReplies(autoReplies_.Entries());
    saveQuickReplies(quickReplies_.Entries());
}
