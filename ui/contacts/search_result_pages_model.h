#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/udp_replies.h"

using SearchPage = std::vector<std::unique_ptr<SearchResult>>;

// The result pages of the find wizard: each server answer is one page, kept in the
// server's order, at most 100 of them; one page is shown at a time, or all together.
class SearchResultPages {
public:
    static constexpr int kMaxPages = 100;

    // No page stored or shown; the next custom search starts from number 0.
    void clear();
    // A stored page follows the one shown: it becomes the page shown.
    bool showStoredNext();
    // A non-empty answer is stored and shown, and its last number is where the next
    // custom search starts; false for an empty one, which stores nothing.
    bool add(SearchPage &&page);
    // The page before the one shown becomes the page shown; false on the first.
    bool showPrevious();

    int count() const { return static_cast<int>(pages_.size()); }
    int shown() const { return shown_; }
    uint32_t lastUin() const { return lastUin_; }
    const SearchPage &page(int index) const { return pages_[static_cast<size_t>(index)]; }
    // The buttons once an answer came: "上页" after the first page, "下页" below the
    // hundredth.
    bool previousEnabled() const { return shown_ > 0; }
    bool nextEnabled() const { return shown_ < kMaxPages - 1; }

private:
    std::vector<SearchPage> pages_;
    int shown_ = -1;
    uint32_t lastUin_ = 0;
};

// The direction of the next sort of a result list, for the whole program: the first
// sort is descending, and each sort flips it.
extern bool sortDescending;

// Sorts rows by column 0 (number), 1 (nick) or 2 (location, byte-wise) in the direction
// of sortDescending, then flips it.
void sortResultRows(std::vector<const SearchResult *> &rows, int column);

// The user chose their own account: the same number, searched on the own server (an
// empty domain) or on the own record's domain written out. The same number on
// another server is someone else.
bool isOwnAccount(const QID &own, uint32_t chosenUin, const std::string &searchedDomain);
