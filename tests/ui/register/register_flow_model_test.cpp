/*
 * Tests RegisterFlowModel::doRegister and onLoginSucceeded against RecordingHost, a host that logs
 * each call as a string in steps and returns scripted answers. A cancelled wizard, a refused
 * folder or a failed check must stop the flow with nothing saved. A finished wizard must produce
 * the whole ordered run of host calls. onLoginSucceeded is then checked over repeated logins and a
 * fresh model. A new number uploads its profile on the first login only. An existing number asks
 * for its own and its contacts' profiles, and the own request repeats until the pending flag kept
 * in the folder is cleared.
 */
#include "ui/register/register_flow_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// Records the main window's steps; the wizard's outcome is scripted.
struct RecordingHost final : RegisterHost {
    // The tests pass a temporary directory with a trailing slash, and openUserFolder hands this
    // string back while the folder is held.
    explicit RecordingHost(std::string folder) : folder(std::move(folder)) {}

    void unloadUser() override { steps.push_back("unload"); }
    void startResendTimer() override { steps.push_back("resend timer"); }
    // The first test keeps the default outcome, and with it doRegister returns false, as for a
    // cancelled wizard.
    WizardOutcome runWizard() override {
        steps.push_back("wizard");
        return outcome;
    }
    // The account is numbered 10001 whatever the wizard returned, which is why each successful run
    // logs "account 10001".
    QID ownQid() override { return QID(10001); }
    void addAccount(const QID &qid) override { steps.push_back("account " + qid.toString()); }
    // The attempt is logged either way, so a refusal shows as the last step; an empty optional
    // stands for a folder held elsewhere.
    std::optional<std::string> openUserFolder(const QID &) override {
        steps.push_back(folderHeld ? "folder" : "folder refused");
        if (!folderHeld) return {};
        return folder;
    }
    bool checkAccount() override {
        // As with the folder, the attempt is logged first, so a failed check ends the steps.
        steps.push_back(readerStarts ? "check" : "check refused");
        return readerStarts;
    }
    void initAccountDefaults() override { steps.push_back("defaults"); }
    void saveOptions() override { steps.push_back("save options"); }
    void saveUser() override { steps.push_back("save user"); }
    void addContact(const QID &qid, int folderIndex) override {
        steps.push_back("add " + qid.toString() + " to " + std::to_string(folderIndex));
    }
    void saveFolders() override { steps.push_back("save folders"); }
    void startUserAndLogon() override { steps.push_back("logon"); }

    std::string folder;
    // Both default to success; the failure test turns one off per case.
    bool folderHeld = true;
    bool readerStarts = true;
    // The tests fill this with a flag, the mode (0 for a new number, 1 for an existing one) and
    // the numbers to add to folder 0.
    WizardOutcome outcome;
    std::vector<std::string> steps;
};

}  // namespace

TEST(RegisterFlowModel, ACancelledWizardMakesNoAccount) {
    TempFolder dir;
    RecordingHost host(dir.path() + "/");
    RegisterFlowModel flow;
    EXPECT_FALSE(flow.doRegister(host));
    EXPECT_EQ(host.steps, (std::vector<std::string>{"unload", "resend timer", "wizard"}));
    // newAccountMode reports -1 when no account was made.
    EXPECT_EQ(flow.newAccountMode(), -1);
}

// Another program holds the account's folder, or the checking reader cannot be started
// to check what the folder holds: nothing is recorded, saved or signed in, whichever
// number the wizard made or set up.
TEST(RegisterFlowModel, AnAccountThatCannotBeHeldOrCheckedKeepsNothing) {
    // Each case fails a different host step, and lastStep is the log line at which the flow must
    // stop.
    struct Case {
        const char *name;
        bool folderHeld;
        bool readerStarts;
        const char *lastStep;
    };
    const Case cases[] = {{"folder held elsewhere", false, true, "folder refused"},
                          {"no checking reader", true, false, "check refused"}};
    for (const Case &c : cases) {
        // Both modes, new and existing number, must stop in the same way.
        for (int mode : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            TempFolder dir;
            RecordingHost host(dir.path() + "/");
            host.folderHeld = c.folderHeld;
            host.readerStarts = c.readerStarts;
            host.outcome = {true, mode, {QID(20001)}};
            RegisterFlowModel flow;
            EXPECT_FALSE(flow.doRegister(host));
            EXPECT_EQ(host.steps.back(), c.lastStep);
            EXPECT_EQ(std::find(host.steps.begin(), host.steps.end(), "save options"),
                      host.steps.end());
            EXPECT_EQ(flow.newAccountMode(), -1);
            // No pending-profile flag is written, and a later login asks for no contact's profile.
            EXPECT_FALSE(ownProfilePending(host.folder));
            EXPECT_TRUE(flow.onLoginSucceeded(host.folder).askUserInfo.empty());
        }
    }
}

TEST(RegisterFlowModel, NewNumberUploadsItsProfileOnceAtTheFirstLogin) {
    TempFolder dir;
    RecordingHost host(dir.path() + "/");
    host.outcome = {true, 0, {QID(5)}};  // a new number adds nothing downloaded
    RegisterFlowModel flow;
    ASSERT_TRUE(flow.doRegister(host));
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"unload", "resend timer", "wizard", "folder", "check",
                                        "account 10001", "defaults", "save options", "save user",
                                        "save folders", "logon"}));
    // The first login of the new number uploads its profile; the second on the same model neither
    // uploads nor asks.
    FirstLoginRequests first = flow.onLoginSucceeded(host.folder);
    EXPECT_TRUE(first.uploadProfile);
    EXPECT_FALSE(first.askMyInfo);
    EXPECT_TRUE(first.askUserInfo.empty());
    FirstLoginRequests later = flow.onLoginSucceeded(host.folder);
    EXPECT_FALSE(later.uploadProfile);
    EXPECT_FALSE(later.askMyInfo);
}

TEST(RegisterFlowModel, ExistingNumberAddsTheDownloadsAndAsksForEveryProfile) {
    TempFolder dir;
    RecordingHost host(dir.path() + "/");
    host.outcome = {true, 1, {QID(20001), QID(20002), QID(7, "remote.example")}};
    RegisterFlowModel flow;
    ASSERT_TRUE(flow.doRegister(host));
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"unload", "resend timer", "wizard", "folder", "check",
                                        "account 10001", "defaults", "save options", "save user",
                                        "add 20001 to 0", "add 20002 to 0",
                                        "add 7@remote.example to 0", "save folders", "logon"}));
    // Registering an existing number marks the own profile as pending in the account's folder.
    EXPECT_TRUE(ownProfilePending(host.folder));

    FirstLoginRequests first = flow.onLoginSucceeded(host.folder);
    EXPECT_FALSE(first.uploadProfile);
    EXPECT_TRUE(first.askMyInfo);
    EXPECT_EQ(first.askUserInfo,
              (std::vector<QID>{QID(20001), QID(20002), QID(7, "remote.example")}));
    EXPECT_TRUE(flow.onLoginSucceeded(host.folder).askUserInfo.empty());  // asked once each

    // The profile never came: the next sign-in (also after a restart) asks again, and
    // nothing may upload the blank one meanwhile.
    RegisterFlowModel restarted;
    // A fresh model knows nothing of the registration, so its request for the own profile comes
    // from the folder's pending flag alone, and it asks for no contacts again.
    FirstLoginRequests again = restarted.onLoginSucceeded(host.folder);
    EXPECT_TRUE(again.askMyInfo);
    EXPECT_FALSE(again.uploadProfile);
    EXPECT_TRUE(again.askUserInfo.empty());
    EXPECT_TRUE(ownProfilePending(host.folder));

    // Clearing the flag ends the requests for the own profile.
    setOwnProfilePending(host.folder, false);
    EXPECT_FALSE(ownProfilePending(host.folder));
    EXPECT_FALSE(restarted.onLoginSucceeded(host.folder).askMyInfo);
}
