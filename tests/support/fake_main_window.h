#pragma once

#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/pending_queue.h"
#include "ui/app/main_window.h"

// Stands in for the main window: owns a link whose user-interface calls are recorded,
// keeps the pending queue in the link as the real one does, and logs every call as
// "<call> <arguments>". Installs itself while it lives.
class FakeMainWindow : public MainWindow {
public:
    explicit FakeMainWindow(wxWindow *window = nullptr) : window_(window) { setMainWindow(this); }
    ~FakeMainWindow() { setMainWindow(nullptr); }
    FakeMainWindow(const FakeMainWindow &) = delete;
    FakeMainWindow &operator=(const FakeMainWindow &) = delete;

    ZynLink &GetLink() override { return link; }
    wxWindow *GetWindow() override { return window_; }
    ZynContact *AddContact(const QID &qid, int folder) override {
        calls.push_back("AddContact " + qid.toString() + " " + std::to_string(folder));
        ZynContact *contact = link.findContact(qid);
        if (!contact) {
            link.contacts.push_back(std::make_unique<ZynContact>());
            contact = link.contacts.back().get();
            contact->qid = qid;
        }
        contact->type = static_cast<uint32_t>(folder);
        return contact;
    }
    std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid) override {
        calls.push_back("TakePendingMsg " + (qid ? qid->toString() : std::string("none")));
        return takePendingMsg(link, qid);
    }
    void PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) override {
        calls.push_back("PutBackPendingMsg " + msg->qid.toString());
        putBackPendingMsg(link, std::move(msg));
    }
    void ShowOptionDlg(int page) override {
        calls.push_back("ShowOptionDlg " + std::to_string(page));
    }
    std::vector<ContactFolder> GetContactFolders() const override { return folders; }

    FakeLinkUi ui;
    ZynLink link{ui};
    std::vector<std::string> calls;
    // What GetContactFolders answers.
    std::vector<ContactFolder> folders;

private:
    wxWindow *window_;
};
