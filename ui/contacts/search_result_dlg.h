#pragma once

#include <vector>

#include "ui/contacts/search_pages.h"
#include "ui/contacts/search_result_pages_model.h"

class wxButton;
class wxListEvent;

enum : int {
    IDC_RESULT_LIST = 1030,
    IDC_RESULT_PREVIOUS = 1046,
    IDC_RESULT_NEXT = 1045,
    IDC_RESULT_DETAILS = 1042,
    IDC_RESULT_ALL = 1047,
};

// The users found, a page per server answer; browsed back and forth without asking
// again, sorted by a click on a column.
class CSearchResultDlg : public CSearchPage {
public:
    explicit CSearchResultDlg(CSearchWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;

    // "下页", and the first page.
    void onNextPage();
    void onPreviousPage();
    void onAll();
    void onDetails();
    void onSearchResult(SearchPage &&results);
    void onTimeout();
    // The row chosen; nullptr when none is.
    const SearchResult *selected() const;

    // Set while the add page is shown, so that coming back keeps the results.
    bool keepResults = false;
    const SearchResultPages &pages() const { return pages_; }

private:
    void clearPages();
    void deleteRows();
    void appendRows(const SearchPage &page);
    void showPage(int index, bool caption);
    void redrawRows();
    void enableButtons(bool idle);
    void OnColumnClick(wxListEvent &event);

    SearchResultPages pages_;
    std::vector<const SearchResult *> rows_;
    wxListCtrl *list_ = nullptr;
    wxStaticText *status_ = nullptr;
    wxButton *previous_ = nullptr;
    wxButton *next_ = nullptr;
    wxButton *details_ = nullptr;
    wxButton *all_ = nullptr;
};
