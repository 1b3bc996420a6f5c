/*
 * Tests SearchResultPages and sortResultRows. SearchResultPages keeps each page of search answers,
 * so the wizard can step back and forth without asking the server again. sortResultRows reorders
 * the displayed rows and flips a shared direction flag. The order of add, showPrevious and
 * showStoredNext calls drives shown(), lastUin() and the state of the next and previous buttons.
 */
#include "ui/contacts/search_result_pages_model.h"

#include <gtest/gtest.h>

namespace {

// Nick and location are derived from the number, so a sort on those columns has a known order. For
// example, uins 3, 1 and 2 get the locations "0", "1" and "2".
SearchPage pageOf(std::initializer_list<uint32_t> uins) {
    SearchPage page;
    for (uint32_t uin : uins) {
        auto result = std::make_unique<SearchResult>();
        result->uin = uin;
        result->nick = "n" + std::to_string(uin % 7);
        result->location = std::to_string(uin % 3);
        page.push_back(std::move(result));
    }
    return page;
}

}  // namespace

TEST(SearchResultPages, BrowsesStoredPagesAndStartsTheNextSearchAfterTheLastNumber) {
    SearchResultPages pages;
    EXPECT_EQ(pages.shown(), -1);
    EXPECT_EQ(pages.lastUin(), 0u);
    EXPECT_FALSE(pages.showStoredNext());  // nothing stored: the server is asked
    // lastUin follows the last number of the newest page, here 10005. The next server search
    // starts after it.
    ASSERT_TRUE(pages.add(pageOf({10001, 10005})));
    EXPECT_EQ(pages.lastUin(), 10005u);
    EXPECT_FALSE(pages.previousEnabled());
    ASSERT_TRUE(pages.add(pageOf({10007, 10009})));
    EXPECT_EQ(pages.shown(), 1);
    EXPECT_EQ(pages.lastUin(), 10009u);
    EXPECT_TRUE(pages.previousEnabled());
    // The count stays at 2, and the second page stays shown.
    EXPECT_FALSE(pages.add(SearchPage()));  // an empty answer stores nothing
    EXPECT_EQ(pages.count(), 2);
    // Going from page 1 back to page 0 works. A second step back fails because there is no page
    // before 0.
    EXPECT_TRUE(pages.showPrevious());
    EXPECT_FALSE(pages.showPrevious());
    EXPECT_TRUE(pages.showStoredNext());  // forward again without asking
    EXPECT_EQ(pages.shown(), 1);
    EXPECT_FALSE(pages.showStoredNext());
    pages.clear();
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(pages.lastUin(), 0u);
}

TEST(SearchResultPages, TheHundredthPageDisablesNext) {
    SearchResultPages pages;
    // Each of the first 99 pages leaves next enabled. The hundredth add fills the store, and a
    // 101st add is refused. count() then equals kMaxPages, so kMaxPages is 100.
    for (uint32_t i = 0; i < 99; ++i) {
        ASSERT_TRUE(pages.add(pageOf({i + 1})));
        EXPECT_TRUE(pages.nextEnabled());
    }
    ASSERT_TRUE(pages.add(pageOf({100})));
    EXPECT_FALSE(pages.nextEnabled());
    EXPECT_FALSE(pages.add(pageOf({101})));
    EXPECT_EQ(pages.count(), SearchResultPages::kMaxPages);
}

TEST(SortResultRows, FirstSortDescendingThenEachClickFlipsWhateverTheColumn) {
    SearchPage page = pageOf({3, 1, 2});
    std::vector<const SearchResult *> rows;
    for (const auto &result : page) rows.push_back(result.get());
    auto uins = [&rows] {
        std::vector<uint32_t> out;
        for (const SearchResult *row : rows) out.push_back(row->uin);
        return out;
    };
    // sortDescending gives the direction of the coming sort, and each call flips it. Setting it
    // first gives this test a known start, whatever ran before.
    sortDescending = true;
    sortResultRows(rows, 0);
    EXPECT_EQ(uins(), (std::vector<uint32_t>{3, 2, 1}));
    // Sorting the same column again runs ascending, because the flag flipped.
    sortResultRows(rows, 0);
    EXPECT_EQ(uins(), (std::vector<uint32_t>{1, 2, 3}));
    sortResultRows(rows, 2);  // descending again: "2" (uin 2), "1" (uin 1), "0" (uin 3)
    EXPECT_EQ(uins(), (std::vector<uint32_t>{2, 1, 3}));
    // Three flips from true leave it false, so the next sort would be ascending.
    EXPECT_FALSE(sortDescending);
}

TEST(IsOwnAccount, TheOwnServerIsTheEmptyDomainOrTheOwnDomainWrittenOut) {
    // The own key carries the server's address as its domain, as signIn in the wizard test sets
    // it.
    const QID own(10001, "127.0.0.1");
    struct Case {
        uint32_t uin;
        const char *domain;
        bool own;
    } cases[] = {
        {10001, "", true},  // the wizard's own server: once compared unequal
        {10001, "127.0.0.1", true},
        {10001, "other.example", false},  // another server's 10001 is someone else
        {10002, "", false},
    };
    // Only number 10001 with an empty domain or the own address counts as own. A different domain
    // or a different number does not.
    for (const Case &c : cases)
        EXPECT_EQ(isOwnAccount(own, c.uin, c.domain), c.own) << c.uin << "@" << c.domain;
}
