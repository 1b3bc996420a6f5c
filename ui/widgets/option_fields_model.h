#pragma once

#include <cstddef>

#include "core/db_stream.h"
#include "platform/data_protection.h"
#include "ui/widgets/profile_fields_model.h"

// The texts of the stored options, in code page 936 bytes: the limits of those the
// options sheet and the registration wizard let the user type, and the room the others
// take. Together they fit one stored record, so saving the options never fails for want
// of room.

// A proxy's address: a host name holds at most 253 bytes, an address in digits fewer.
constexpr size_t kProxyHostBytes = 255;
constexpr size_t kProxyUserBytes = 128;
constexpr size_t kProxyPasswordBytes = 128;

// The server's name comes from the program's server list and is never typed; a host
// name holds at most 253 bytes.
constexpr size_t kServerHostRoom = 255;
// A reply in use is an entry of its list, typed (kMaxTextListEntry) or read back from
// the list's file in pieces of at most 127 bytes.
constexpr size_t kReplyRoom = 127;
// The skin is the name of a folder: at most 255 bytes in the file system, which code
// page 936 writes in at most twice as many.
constexpr size_t kSkinNameRoom = 2 * 255;

// Every text of the options record at its limit, with the record's numbers.
constexpr size_t optionsRecordAtLimits() {
    constexpr size_t text = 3;  // a text's length and zero byte
    constexpr size_t numbers = 4 + 4 + 2 + 4 + 4 + 1 + 2 * (2 + 1);
    constexpr size_t proxy = kProxyHostBytes + text + kProxyUserBytes + text +
                             SodiumDataProtection::storedSize(kProxyPasswordBytes) + text;
    return numbers + 4 * (kSoundFileBytes + text) + kServerHostRoom + text +
           2 * (kReplyRoom + text) + kSkinNameRoom + text + 2 * proxy;
}
static_assert(optionsRecordAtLimits() <= DBOutStream::kCapacity,
              "the options' texts at their limits must fit one stored record");
