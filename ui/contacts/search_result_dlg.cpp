/*
 * Result page of the find wizard: it sends the search for the chosen mode, stores each answer as a
 * page in pages_, and shows it in a list control. rows_ holds pointers to the results stored in
 * pages_, in list order, and selection, sorting and redraw all go through it. Previous and Next
 * browse stored pages without asking the server again; Next past the last stored page sends a
 * further request. All lists every stored page at once. The wizard's Next hands the chosen user's
 * number to the add page.
 */
#include "ui/contacts/search_result_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/search_wizard.h"
#include "ui/contacts/view_detail_dlg.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kChooseUserText = 162;
constexpr int kSelfAddText = 213;
constexpr int kOnlineTitleText = 215;
constexpr int kPageText = 216;
constexpr int kSearchingText = 217;
constexpr int kAllText = 218;
constexpr int kNoMatchText = 538;
constexpr int kFailureCaption = 152;

}  // namespace

CSearchResultDlg::CSearchResultDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_RESULT, "查询结果", PSWIZB_BACK | PSWIZB_NEXT) {}

void CSearchResultDlg::OnInitPage() {
    list_ = new wxListCtrl(this, IDC_RESULT_LIST, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    // Faces come from the application's small image list only when the application object provides
    // one.
    if (wxImageList *faces = theApp ? theApp->SmallFaceList() : nullptr)
        list_->SetImageList(faces, wxIMAGE_LIST_SMALL);
    list_->InsertColumn(0, StringFromId(IDS_UIN_COLUMN), wxLIST_FORMAT_LEFT, 90);
    list_->InsertColumn(1, StringFromId(IDS_NICK_COLUMN), wxLIST_FORMAT_CENTRE, 90);
    list_->InsertColumn(2, StringFromId(IDS_PLACE_COLUMN), wxLIST_FORMAT_CENTRE, 120);
    // A column click sorts and redraws. Activating a row with a double click or Enter opens its
    // details, just as the button does.
    list_->Bind(wxEVT_LIST_COL_CLICK, &CSearchResultDlg::OnColumnClick, this);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &) { onDetails(); });
    status_ = new wxStaticText(this, IDC_SEARCH_STATUS, wxString());
    previous_ = new wxButton(this, IDC_RESULT_PREVIOUS, wxString::FromUTF8("上页"));
    next_ = new wxButton(this, IDC_RESULT_NEXT, wxString::FromUTF8("下页"));
    details_ = new wxButton(this, IDC_RESULT_DETAILS, wxString::FromUTF8("详细资料"));
    all_ = new wxButton(this, IDC_RESULT_ALL, wxString::FromUTF8("全部"));
    previous_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onPreviousPage(); });
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onNextPage(); });
    details_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onDetails(); });
    all_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { onAll(); });
    // All four buttons start disabled until the first answer arrives.
    enableButtons(false);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton *button : {previous_, next_, details_, all_})
        buttons->Add(button, wxSizerFlags().Border(wxRIGHT, 6));
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, wxSizerFlags(1).Expand());
    column->AddSpacer(6);
    column->Add(status_, wxSizerFlags().Expand());
    column->AddSpacer(6);
    column->Add(buttons);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, wxSizerFlags(1).Expand().Border(wxALL, 12));
    SetSizer(outer);
}

// With an online count of 0 the title is left unchanged.
void CSearchResultDlg::OnSetActive() {
    CSearchPage::OnSetActive();
    if (wizard_.onlineCount() > 0)
        wizard_.SetTitle(wxString::Format(StringFromId(kOnlineTitleText),
                                          static_cast<unsigned long>(wizard_.onlineCount())));
    // Coming back from the add page keeps the rows and pages. Any other arrival discards them and
    // searches afresh, so a changed mode or query never mixes with old results.
    if (keepResults) return;
    deleteRows();
    clearPages();
    onNextPage();
}

// Back returns to the page that set up this search, chosen by mode; for example mode 3 returns to
// the server list. Clearing keepResults makes the next arrival search again.
int CSearchResultDlg::OnWizardBack() {
    keepResults = false;
    static constexpr int kBack[4] = {SEARCH_PAGE_MODE, SEARCH_PAGE_UIN, SEARCH_PAGE_CUSTOM,
                                     SEARCH_PAGE_SERVER};
    return kBack[wizard_.mode];
}

int CSearchResultDlg::OnWizardNext() {
    const SearchResult *chosen = selected();
    if (!chosen) {
        MessageBoxById(kChooseUserText, IDS_ERROR, &wizard_, MB_OK);
        return kStay;
    }
    // Adding oneself is refused, judged from the own key, the chosen number and the domain being
    // searched.
    if (isOwnAccount(wizard_.link().myInfo.qid, chosen->uin, wizard_.qid.domain)) {
        MessageBoxById(kSelfAddText, IDS_ERROR, &wizard_, MB_OK);
        return kStay;
    }
    // Only the number is written; the domain stays as the number or server page left it.
    wizard_.qid.uin = chosen->uin;
    keepResults = true;
    return SEARCH_PAGE_ADD;
}

void CSearchResultDlg::clearPages() {
    pages_.clear();
}

void CSearchResultDlg::deleteRows() {
    rows_.clear();
    list_->DeleteAllItems();
}

void CSearchResultDlg::appendRows(const SearchPage &page) {
    for (const auto &result : page) rows_.push_back(result.get());
    redrawRows();
}

void CSearchResultDlg::redrawRows() {
    list_->DeleteAllItems();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SearchResult &result = *rows_[i];
        long row = list_->InsertItem(
            static_cast<long>(i), wxString::Format("%lu", static_cast<unsigned long>(result.uin)),
            FacePicture(result.face, result.online ? 0 : 1));
        list_->SetItem(row, 1, textFromGbk(result.nick));
        list_->SetItem(row, 2, textFromGbk(result.location));
    }
}

// Out-of-range indexes are ignored. The caption counts from 1, so index 0 reads as page 1.
void CSearchResultDlg::showPage(int index, bool caption) {
    if (index < 0 || index >= pages_.count()) return;
    if (caption) status_->SetLabel(wxString::Format(StringFromId(kPageText), index + 1));
    appendRows(pages_.page(index));
}

// When idle is false, all four buttons go off while a request is out. When it is true, Previous
// and Next still stay off where pages_ has nothing in that direction.
void CSearchResultDlg::enableButtons(bool idle) {
    previous_->Enable(idle && pages_.previousEnabled());
    next_->Enable(idle && pages_.nextEnabled());
    details_->Enable(idle);
    all_->Enable(idle);
}

// The list is emptied on both paths. A page already stored after the shown one is displayed
// without any request; otherwise a search for the current mode goes out.
void CSearchResultDlg::onNextPage() {
    deleteRows();
    status_->SetLabel(StringFromId(kSearchingText));
    if (pages_.showStoredNext()) {
        showPage(pages_.shown(), true);
        enableButtons(true);
        return;
    }
    UdpSession *session = wizard_.link().udpSession.get();
    // Without a session the status keeps the searching text and the buttons keep their state.
    if (!session) return;
    switch (wizard_.mode) {
        case SEARCH_ONLINE:
            wizard_.seq = session->searchOnline("");
            break;
        case SEARCH_UIN:
            wizard_.seq = session->searchUin(wizard_.uinPage().qid());
            break;
        case SEARCH_CUSTOM:
            // The custom search also passes the last number stored in pages_.
            wizard_.seq = session->searchCustom(wizard_.customPage().nick(),
                                                wizard_.customPage().email(), pages_.lastUin());
            break;
        // Any other mode, which is the server mode, searches the selected domain's online users;
        // the online mode passes an empty domain instead.
        default:
            wizard_.seq = session->searchOnline(wizard_.serverPage().selectedDomain());
            break;
    }
    enableButtons(false);
}

// If pages_ does not take the reply, the list stays as onNextPage emptied it and the status
// reports no match. The buttons come back on either way.
void CSearchResultDlg::onSearchResult(SearchPage &&results) {
    if (pages_.add(std::move(results))) {
        deleteRows();
        showPage(pages_.shown(), true);
    } else {
        status_->SetLabel(StringFromId(kNoMatchText));
    }
    enableButtons(true);
}

void CSearchResultDlg::onPreviousPage() {
    if (!pages_.showPrevious()) return;
    deleteRows();
    showPage(pages_.shown(), true);
    enableButtons(true);
}

// Lists every stored page in order without per-page captions; the status gives the page count
// instead, and the buttons keep their state.
void CSearchResultDlg::onAll() {
    status_->SetLabel(wxString::Format(StringFromId(kAllText), pages_.count()));
    deleteRows();
    for (int i = 0; i < pages_.count(); ++i) showPage(i, false);
}

// Nothing opens without a selected row, and the key takes its domain from the wizard's qid.
void CSearchResultDlg::onDetails() {
    // Owned by the wizard: kept above it, and gone with it.
    if (const SearchResult *chosen = selected())
        new CViewDetailDlg(wizard_.link(), QID(chosen->uin, wizard_.qid.domain), &wizard_);
}

// Only reports the time-out; the page buttons stay as the request left them, disabled.
void CSearchResultDlg::onTimeout() {
    MessageBoxById(IDS_TIMED_OUT, kFailureCaption, &wizard_, MB_OK);
}

const SearchResult *CSearchResultDlg::selected() const {
    long row = list_ ? list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    return row >= 0 && row < static_cast<long>(rows_.size()) ? rows_[static_cast<size_t>(row)]
                                                             : nullptr;
}

// Sorting reorders only rows_ and not pages_, so selected() still matches the list after the
// redraw.
void CSearchResultDlg::OnColumnClick(wxListEvent &event) {
    sortResultRows(rows_, event.GetColumn());
    redrawRows();
}
