// The contact list with 1,000 contacts in one folder: re-sorting after one status
// change, and repainting the folder, beside a repaint of the same control showing an
// empty folder. Targets: the re-sort under 5 ms, the repaint within one frame (16 ms).
#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <list>
#include <memory>

#include "core/records.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

constexpr int kContacts = 1000;
constexpr int kEmptyFolder = 1;

struct ContactList {
    ContactList() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(240, 900));
        list = new ZynetCtrl(frame, 1001);
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"}) {
            list->model().addFolder(name);
        }
        const uint32_t statuses[] = {STATUS_ONLINE, STATUS_AWAY, STATUS_OFFLINE};
        for (int i = 0; i < kContacts; ++i) {
            auto contact = std::make_unique<ZynContact>();
            contact->qid = QID(10001 + static_cast<uint32_t>(i));
            contact->nick = "contact" + std::to_string((i * 7919) % kContacts);
            contact->face = static_cast<uint8_t>(i % kFaceCount);
            contact->status = statuses[i % 3];
            list->model().insertContact(0, contact.get());
            contacts.push_back(std::move(contact));
        }
        frame->Show();
        wxYield();
    }
    ~ContactList() {
        frame->Destroy();
        wxYield();
    }
    // The next contact changes to the next status.
    ZynContact &changeOne() {
        if (next == contacts.end()) next = contacts.begin();
        ZynContact &c = **next++;
        c.status = (c.status + 1) % 3;
        return c;
    }
    void repaintNow() {
        list->Refresh();
        list->Update();
    }

    wxFrame *frame;
    ZynetCtrl *list;
    std::list<std::unique_ptr<ZynContact>> contacts;
    std::list<std::unique_ptr<ZynContact>>::iterator next = contacts.end();
};

ContactList &contactList() {
    static ContactList *shared = new ContactList();
    return *shared;
}

void BM_ResortAfterStatusChange(benchmark::State &state) {
    ContactList &c = contactList();
    c.list->model().setSelFolder(0);
    for (auto _ : state) {
        ZynContact &changed = c.changeOne();
        c.list->model().updateContact(changed.qid, true);
    }
}
BENCHMARK(BM_ResortAfterStatusChange)->Unit(benchmark::kMicrosecond);

// What a paint draws: the whole look into the buffer of the client size.
void drawInto(ContactList &c, int folder, benchmark::State &state) {
    c.list->model().setSelFolder(folder);
    wxSize size = c.list->GetClientSize();
    wxBitmap buffer(size.x, size.y);
    for (auto _ : state) {
        wxMemoryDC dc(buffer);
        c.list->drawAll(dc);
    }
    state.counters["items"] =
        c.list->model().getLastVisibleItem() + 1 - c.list->model().getTopItem();
}

void BM_DrawFolderOf1000(benchmark::State &state) {
    drawInto(contactList(), 0, state);
}
BENCHMARK(BM_DrawFolderOf1000)->Unit(benchmark::kMicrosecond);

void BM_DrawEmptyFolder(benchmark::State &state) {
    drawInto(contactList(), kEmptyFolder, state);
}
BENCHMARK(BM_DrawEmptyFolder)->Unit(benchmark::kMicrosecond);

// One status change as the user sees it: re-sort, then the paint on the screen.
void BM_StatusChangeResortAndRepaint(benchmark::State &state) {
    ContactList &c = contactList();
    c.list->model().setSelFolder(0);
    for (auto _ : state) {
        ZynContact &changed = c.changeOne();
        c.list->model().updateContact(changed.qid, true);
        c.repaintNow();
    }
}
BENCHMARK(BM_StatusChangeResortAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_RepaintEmptyFolder(benchmark::State &state) {
    ContactList &c = contactList();
    c.list->model().setSelFolder(kEmptyFolder);
    for (auto _ : state) c.repaintNow();
}
BENCHMARK(BM_RepaintEmptyFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
