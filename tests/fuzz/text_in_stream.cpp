// Arbitrary bytes as a received text form: read as fields and numbers in an order the
// input picks, and as the text of a message of each type and of an authorisation
// request. Byte 0 is the number n of reads, the next n bytes pick them, the rest is the
// text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/auth_request.h"
#include "core/records.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    size_t opCount = data[0] < size - 1 ? data[0] : size - 1;
    const uint8_t *ops = data + 1;
    const uint8_t *text = ops + opCount;
    size_t textSize = size - 1 - opCount;

    TextInStream in(text, textSize);
    size_t total = 0;
    for (size_t i = 0; i < opCount; ++i) {
        switch (ops[i] % 4) {
            case 0: {
                std::string field;
                in.readString(field);
                check(field.find('\xFF') == std::string::npos);
                check(field.find('\0') == std::string::npos);
                total += field.size();
                break;
            }
            case 1: {
                uint32_t v;
                in.readU32(v);
                break;
            }
            case 2: {
                uint16_t v;
                in.readU16(v);
                break;
            }
            default: {
                uint8_t v;
                in.readU8(v);
                break;
            }
        }
    }
    check(total <= TextOutStream::kCapacity);

    std::string received(reinterpret_cast<const char *>(text), textSize);
    for (uint8_t type = MSG_TEXT; type <= MSG_SESSION_ACCEPT; ++type) {
        ZynMsg msg;
        msg.type = type;
        msg.decodeText(received);
        TextOutStream out;
        msg.encodeText(out);
        check(out.text().size() < TextOutStream::kCapacity);
    }

    // An authorisation request's fields survive being written again.
    AuthRequest request = decodeAuthRequest(received.data(), received.size());
    std::string again = encodeAuthRequest(request);
    AuthRequest reread = decodeAuthRequest(again.data(), again.size());
    check(reread.face == request.face && reread.nick == request.nick &&
          reread.note == request.note);
    return 0;
}
