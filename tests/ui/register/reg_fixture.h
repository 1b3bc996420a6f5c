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
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_wizard.h"

// A program folder with the built pick lists and server list, a link whose sign-in
// events go to the open wizard, and message boxes that answer OK.
class RegWizardFixture : public ::testing::Test {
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
    }
    void TearDown() override {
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
        handOver = std::make_unique<SignInHandOver>(bridge, wizard->finishPage());
        wizard->Start();
        pumpPending();
        return wizard;
    }
    void closeWizard(CRegWizard *wizard) {
        handOver.reset();
        wizard->close();
        pumpPending();
    }
    // Leaves the network page pointed at the test server's port.
    void pointAtServer(CRegWizard &wizard) {
        if (auto *port = dynamic_cast<wxTextEntry *>(
                wizard.GetActivePage()->FindWindow(IDC_REG_SERVER_PORT)))
            port->ChangeValue(wxString::Format("%u", server->port()));
    }

    TempFolder program;
    wxString savedProgramDir;
    FakeDataProtection protection;
    FakeMessageBoxes boxes;
    LinkBridge bridge;
    std::unique_ptr<ZynLink> link;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<SignInHandOver> handOver;
};
