// Arbitrary bytes as a rollback journal: the pages it yields must lie inside the input,
// one after another, and a journal cut anywhere must yield a prefix of those pages.
#include "core/storage_journal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    JournalContents contents = parseJournal(data, size);
    const uint8_t *end = data;
    for (const JournalPage &page : contents.pages) {
        if (page.data < end || page.data + page.size > data + size) abort();
        end = page.data + page.size;
    }
    if (size > 0) {
        JournalContents cut = parseJournal(data, size - 1);
        if (cut.pages.size() > contents.pages.size()) abort();
        for (size_t i = 0; i < cut.pages.size(); ++i) {
            if (cut.pages[i].data != contents.pages[i].data) abort();
        }
    }
    return 0;
}
