#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/qid.h"

// Every user's contact list as the server keeps it: the users it added (on this server
// with the empty domain, on others with theirs), and the authorisation requests it
// sent that are not answered yet. With a folder, each list is one file
// `<uin>.contacts` there; without one, lists live as long as the process.
class ContactStore {
public:
    // A list answers in one packet: the plain list holds four bytes a contact.
    static constexpr size_t kMaxContacts = 1000;

    // In memory when folder is empty. Damaged files are reported on stderr and left
    // alone (that user starts with an empty list).
    explicit ContactStore(std::string folder = {});

    // In the order they were added.
    const std::vector<QID> &contactsOf(uint32_t owner) const;
    bool has(uint32_t owner, const QID &contact) const;
    // The users of this server that have uin on their list.
    std::vector<uint32_t> watchersOf(uint32_t uin) const;

    enum class Change { Done, Full, NotStored };
    // Adding a contact already there is Done and changes nothing.
    Change add(uint32_t owner, const QID &contact);
    // False when the list could not be stored; a contact not there is no error.
    bool remove(uint32_t owner, const QID &contact);

    // owner asked target (a user of this server) for authorisation.
    bool recordRequest(uint32_t owner, uint32_t target);
    // True when owner had asked target; the request is gone afterwards.
    bool takeRequest(uint32_t owner, uint32_t target);

private:
    struct List {
        std::vector<QID> contacts;
        std::set<uint32_t> asked;
    };

    bool store(uint32_t owner, const List &list);

    std::string folder_;
    std::map<uint32_t, List> lists_;
};

// The stored form of one list: u32 n, n × (u32 uin, domain text), u32 m, m × u32
// number asked. Decoding takes bytes and a length and fails on anything short, left
// over or out of place.
std::string encodeContactList(const std::vector<QID> &contacts, const std::set<uint32_t> &asked);
bool decodeContactList(const uint8_t *data, size_t length, std::vector<QID> &contacts,
                       std::set<uint32_t> &asked);
