#pragma once

#include <string>
#include <vector>

// One list of reply texts on the reply page (automatic or quick replies), with the entry
// shown in its edit. Texts are code page 936 bytes. Every text is kept as the list's file
// will hold it (one line of at most kMaxTextListEntry bytes), so the reply the options
// name is always found again in the file.
class ReplyListModel {
public:
    // The file's entries; the first equal to current is chosen, else the first.
    void load(std::vector<std::string> entries, const std::string &current);

    int count() const { return static_cast<int>(entries_.size()); }
    // -1 when nothing is chosen (only when the list is empty).
    int chosen() const { return chosen_; }
    const std::vector<std::string> &entries() const { return entries_; }
    // The chosen entry's text; empty when none.
    std::string shownText() const;

    // The edit's text into the entry shown until now, then index becomes the shown
    // entry (-1: none).
    void choose(int index, const std::string &edited);
    // Whether another entry fits: the file keeps no more than kMaxTextListEntries.
    bool canAdd() const;
    // Keeps the edit's text, then appends an empty entry and shows it when one fits.
    void add(const std::string &edited);
    // Removes the shown entry, its edit thrown away; shows the one before it, or the
    // new first when the first went, or nothing when the list emptied.
    void remove();
    // The edit's text into the shown entry.
    void store(const std::string &edited);

private:
    std::vector<std::string> entries_;
    int chosen_ = -1;
};
