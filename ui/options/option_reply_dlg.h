#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "platform/gui/property_page.h"
#include "ui/options/reply_list_model.h"

class ZynOption;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxTextCtrl;

// One reply list on the page: its numbered choice, its edit and its two buttons over
// a ReplyListModel.
class ReplyListControls {
public:
    // Makes the controls in box: the returned row (label, numbered list, add, delete)
    // and the edit, which the caller places.
    wxSizer *Create(wxWindow *box, const wxString &label, int listId, int textId, int addId,
                    int deleteId);
    wxTextCtrl *Text() const { return text_; }
    void Load(std::vector<std::string> entries, const std::string &current);

    void OnChoose();
    void OnAdd();
    void OnDelete();
    // The edit's text into its entry; the reply the options then name.
    std::string Store();
    const std::vector<std::string> &Entries() const { return model_.entries(); }

    // The list is usable (the automatic replies follow their box).
    void Enable(bool on);

private:
    void Show();
    std::string Edited() const;

    ReplyListModel model_;
    wxChoice *list_ = nullptr;
    wxTextCtrl *text_ = nullptr;
    wxButton *add_ = nullptr;
    wxButton *delete_ = nullptr;
    bool enabled_ = true;
};

// The options sheet's reply page: automatic status change, the automatic replies
// sent while away and the quick replies. The two lists are written to their files
// only once the options are saved.
class COptionReplyDlg : public PropertyPage {
public:
    static constexpr int kTemplateId = 760;

    explicit COptionReplyDlg(ZynOption &options);

    void OnInitPage() override;
    bool OnKillActive() override;
    void OnOK() override;

    // Writes both lists to their files.
    void WriteReplyFiles();

    void EnableAutoStatus();
    void EnableAutoReply();

private:
    ZynOption &options_;
    bool autoStatus_;
    bool autoBack_;
    uint32_t minutes_;
    int actionLine_;
    ReplyListControls autoReplies_;
    ReplyListControls quickReplies_;
    wxCheckBox *autoStatusBox_ = nullptr;
    wxCheckBox *autoBackBox_ = nullptr;
    wxTextCtrl *minutesText_ = nullptr;
    wxChoice *action_ = nullptr;
    wxCheckBox *autoReplyBox_ = nullptr;
};
