// Arbitrary bytes as a stored record of the kind that byte 0 picks. A load must never
// read outside the bytes, whatever they hold; a record that fits easily, saved again,
// must load back to the same record.
#include <cstdint>
#include <cstdlib>

#include "core/records.h"
#include "tests/support/fake_data_protection.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

template <typename Record>
void roundTrip(const uint8_t *data, size_t size) {
    Record first;
    DBInStream in(data, size);
    first.load(in);
    check(in.remaining() <= size);
    DBOutStream out;
    first.save(out);
    check(out.size() <= DBOutStream::kCapacity);
    // Larger records may lose a field on saving, and then legitimately read back shifted.
    if (size > DBOutStream::kCapacity / 4) return;
    Record second;
    DBInStream again(out.data(), out.size());
    second.load(again);
    DBOutStream outAgain;
    second.save(outAgain);
    check(outAgain.size() == out.size());
    check(std::equal(out.data(), out.data() + out.size(), outAgain.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static FakeDataProtection protection;  // no key file from a fuzz run
    if (size == 0) return 0;
    const uint8_t *record = data + 1;
    size_t recordSize = size - 1;
    switch (data[0] % 5) {
        case 0:
            roundTrip<ZynInfo>(record, recordSize);
            break;
        case 1:
            roundTrip<ZynUser>(record, recordSize);
            break;
        case 2:
            roundTrip<ZynContact>(record, recordSize);
            break;
        case 3:
            roundTrip<ZynMsg>(record, recordSize);
            break;
        default:
            roundTrip<ZynOption>(record, recordSize);
            break;
    }
    return 0;
}
