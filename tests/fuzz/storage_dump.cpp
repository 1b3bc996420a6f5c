// Arbitrary bytes as the dump that salvage writes, fed line by line: every pair comes from
// two item lines in a row, so its key and value are at most half as long as the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/storage_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    SalvageDumpReader reader;
    size_t start = 0;
    while (start <= size) {
        const void *newline = std::memchr(text + start, '\n', size - start);
        size_t end = newline != nullptr
                         ? static_cast<size_t>(static_cast<const char *>(newline) - text)
                         : size;
        if (reader.feedLine(text + start, end - start) &&
            reader.key().size() + reader.value().size() > size / 2) {
            abort();
        }
        start = end + 1;
    }
    return 0;
}
