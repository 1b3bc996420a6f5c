/*
 * Holds the stored pages of search answers with the index of the one shown, and sorts result rows
 * by a column. add appends a page and shows it, showStoredNext and showPrevious move the shown
 * index within the stored pages, and clear resets all three fields. Each sort reads a program-wide
 * direction flag and then flips it, so repeated sorts alternate between descending and ascending.
 */
#include "ui/contacts/search_result_pages_model.h"

#include <algorithm>

bool sortDescending = true;

void SearchResultPages::clear() {
    pages_.clear();
    shown_ = -1;
    lastUin_ = 0;
}

bool SearchResultPages::showStoredNext() {
    if (shown_ + 1 >= count()) return false;
    ++shown_;
    return true;
}

bool SearchResultPages::add(SearchPage &&page) {
    if (page.empty() || count() >= kMaxPages) return false;
    lastUin_ = page.back()->uin;
    pages_.push_back(std::move(page));
    shown_ = count() - 1;
    return true;
}

bool SearchResultPages::showPrevious() {
    if (shown_ <= 0) return false;
    --shown_;
    return true;
}

void sortResultRows(std::vector<const SearchResult *> &rows, int column) {
    bool descending = sortDescending;
    auto less = [column](const SearchResult *a, const SearchResult *b) {
        switch (column) {
            case 0:
                return a->uin < b->uin;
            case 1:
                return a->nick < b->nick;
            default:
                return a->location < b->location;
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const SearchResult *a, const SearchResult *b) {
        // Swapping the arguments gives the descending order, and the stable sort keeps rows that
        // compare equal in their previous relative order.
        return descending ? less(b, a) : less(a, b);
    });
    sortDescending = !sortDescending;
}

bool isOwnAccount(const QID &own, uint32_t chosenUin, const std::string &searchedDomain) {
    if (chosenUin != own.uin) return false;
    return searchedDomain.empty() || QID(chosenUin, searchedDomain) == own;
}
