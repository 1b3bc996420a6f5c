// Arbitrary bytes as the contact list's stored layout (folders, their contacts,
// colours). The account knows eight contacts, numbers 1 to 4 of this server and of
// another, each of its own nickname; the list may place each of them once at most,
// and the layout it saves loads back to itself.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "core/records.h"
#include "tests/support/fake_timer.h"
#include "ui/widgets/zynet_model.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::unique_ptr<ZynetModel> makeModel(std::list<ZynContact> &contacts) {
    auto model = std::make_unique<ZynetModel>([](std::function<void()> action) {
        return std::make_unique<FakeTimer>(std::move(action));
    });
    model->findLinkContact = [&contacts](const QID &qid) -> ZynContact * {
        for (ZynContact &contact : contacts)
            if (contact.qid == qid) return &contact;
        return nullptr;
    };
    return model;
}

// The saved layout, and a check that no contact has two items.
DBOutStream saved(const ZynetModel &model) {
    std::set<const ZynContact *> placed;
    for (int f = 0; f < model.getFolderCount(); ++f)
        for (int i = 0; i < model.getItemCount(f); ++i)
            if (const ZynContact *contact = model.getContact(f, i))
                check(placed.insert(contact).second);
    DBOutStream out;
    model.save(out);
    check(out.size() <= DBOutStream::kCapacity);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::list<ZynContact> contacts;
    for (const char *domain : {"", "far.example"}) {
        for (uint32_t uin = 1; uin <= 4; ++uin) {
            contacts.emplace_back();
            contacts.back().qid = QID(uin, domain);
            // Items sort by status and nickname; distinct names leave no tie to order.
            contacts.back().nick = "n" + std::to_string(contacts.size());
        }
    }
    auto model = makeModel(contacts);
    DBInStream in(data, size);
    model->load(in);
    // Every folder came from bytes of its own: a name length and a member count.
    check(static_cast<size_t>(model->getFolderCount()) * 4 <= size);
    const DBOutStream first = saved(*model);

    auto again = makeModel(contacts);
    DBInStream back(first.data(), first.size());
    again->load(back);
    const DBOutStream second = saved(*again);
    check(second.size() == first.size() &&
          std::equal(first.data(), first.data() + first.size(), second.data()));
    return 0;
}
