#pragma once

#include <gtest/gtest.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/socket_layer.h"
#include "core/storage.h"
#include "core/udp_session.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/link_bridge.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_wizard.h"
#include "ui/main/registration_hook.h"
#include "ui/register/wizard_events.h"

// A program folder with the built pick lists and server list, a link whose sign-in
// events go to the open wizard as the main window hands them on, and message
// boxes that answer OK.
class RegWizardFixture : public ::testing::Test, protected SignInEvents {
protected:
    void SetUp() override {
        UseTestPictures();
        savedProgramDir = theApp->programDir;
        namespace fs = std::filesystem;
        fs::create_directories(program.path() + "/config");
        fs::copy(std::string(builtProgramDir().fn_str()) + "data", program.path() + "/data");
        theApp->programDir = wxString(program.path()) + "/";
        setConfigDir(program.path() + "/config/");
        link = std::make_unique<ZynLink>(bridge);
        bridge.setLink(link.get());
        bridge.setSignIn(this);
    }
    void TearDown() override {
        bridge.setSignIn(nullptr);
        link.reset();
        closeAllSockets();
        theApp->programDir = savedProgramDir;
    }

    void startServer() {
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::vector<std::string>{});
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
    }

    // A wizard shown without a modal loop, so the test drives it step by step.
    CRegWizard *openWizard() {
        auto *wizard = new CRegWizard(nullptr, *link);
        events = std::make_unique<OpenWizardEvents>(*wizard);
        wizard->Start();
        pumpPending();
        return wizard;
    }
    void closeWizard(CRegWizard *wizard) {
        events.reset();
        wizard->close();
        pumpPending();
    }
    // Leaves the network page pointed at the test server's port.
    void pointAtServer(CRegWizard &wizard) {
        if (auto *port = dynamic_cast<wxTextEntry *>(wizard.GetActivePage()->FindWindow(IDC_REG_SERVER_PORT)))
            port->ChangeValue(wxString::Format("%u", server->port()));
    }

    // SignInEvents: what the main window does while the wizard is open.
    static RegistrationEvents *wizardEvents() { return registrationHooks().openWizard; }
    void onConnect(bool ok) override {
        if (wizardEvents()) wizardEvents()->onConnect(ok);
    }
    void onLoginReply(uint8_t error, uint32_t publicIp) override {
        if (wizardEvents()) wizardEvents()->onLoginReply(error, publicIp);
    }
    void onNewUIN(const QID &qid) override {
        link->myInfo.qid = qid;
        if (wizardEvents()) wizardEvents()->onNewUIN(qid);
    }
    void onContactListReply(const std::vector<QID> &contacts) override {
        downloaded = contacts;
        if (wizardEvents()) wizardEvents()->onContactListReply(contacts);
    }
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override {
        downloaded.insert(downloaded.end(), contacts.begin(), contacts.end());
        if (wizardEvents()) wizardEvents()->onRemoteContactListReply(domain, contacts);
    }

    TempFolder program;
    wxString savedProgramDir;
    FakeDataProtection protection;
    FakeMessageBoxes boxes;
    LinkBridge bridge;
    std::unique_ptr<ZynLink> link;
    // The main window's list of downloaded contacts.
    std::vector<QID> downloaded;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<OpenWizardEvents> events;
};
