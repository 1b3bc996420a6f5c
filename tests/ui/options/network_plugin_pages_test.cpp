// The network page's proxy test and the plug-in page with the fixture plug-ins.
#include <dlfcn.h>
#include <unistd.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "core/plugin.h"
#include "core/profile.h"
#include "tests/support/fake_proxy.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "ui/main/plugin_folder_model.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/option_plugin_dlg.h"
#include "ui/widgets/proxy_panel.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to OptionSheetFixture; it is named for the page it drives.
class NetworkPageTest : public OptionSheetFixture {};

TEST_F(NetworkPageTest, HttpTestTunnelsToTheServerOfTheOptionsOnPort443) {
    // FakeProxy listens on a local port, and the HTTP proxy record below points at that port.
    FakeProxy proxy;
    link.options.flags |= OPT_USE_PROXY;
    link.options.proxyType = PROXY_HTTP;
    link.options.proxies[PROXY_HTTP].host = "127.0.0.1";
    link.options.proxies[PROXY_HTTP].port = proxy.port();
    std::string request;
    // runSheet returns false because the sheet is ended with Cancel.
    EXPECT_FALSE(runSheet(OPTION_PAGE_NETWORK, [&](CSysOptionDlg &sheet) {
        press(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_TEST);
        // The proxy test runs while the modal loop pumps, so the fake proxy's side waits for the
        // connection here.
        ASSERT_TRUE(pumpUntil([&] { return proxy.accepted(); }));
        request = proxy.expectRequest();
        // Answering 200 lets the test finish and report through a message box, which the fixture's
        // FakeMessageBoxes records.
        proxy.reply("HTTP/1.0 200 Connection established\r\n\r\n");
        ASSERT_TRUE(pumpUntil([&] { return !boxes.shown.empty(); }));
        sheet.PressCancel();
    }));
    // The CONNECT target is the options' server host with port 443, not the stored port 8000.
    EXPECT_EQ(request.rfind("CONNECT server.example:443 ", 0), 0u) << request;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 219);
    EXPECT_EQ(boxes.shown[0].captionId, 211);
}

TEST_F(NetworkPageTest, WithoutAProxyTheTestAndTheFieldsAreDisabled) {
    link.options.flags &= ~OPT_USE_PROXY;
    EXPECT_FALSE(runSheet(OPTION_PAGE_NETWORK, [&](CSysOptionDlg &sheet) {
        EXPECT_FALSE(sheet.GetPage(OPTION_PAGE_NETWORK)->FindWindow(IDC_PROXY_TEST)->IsEnabled());
        EXPECT_FALSE(sheet.GetPage(OPTION_PAGE_NETWORK)->FindWindow(IDC_PROXY_HOST)->IsEnabled());
        EXPECT_FALSE(
            sheet.GetPage(OPTION_PAGE_NETWORK)->FindWindow(IDC_OPT_SERVER_HOST)->IsShown());
        // Ticking the box enables the test button through the page's own check-box handler.
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_USE), true);
        EXPECT_TRUE(sheet.GetPage(OPTION_PAGE_NETWORK)->FindWindow(IDC_PROXY_TEST)->IsEnabled());
        sheet.PressCancel();
    }));
}

// The fixture plug-ins in a program folder of their own: a tool, a session plug-in and
// an external program; the tool's picture file where its relative path finds it.
class PluginPageTest : public OptionSheetFixture {
protected:
    // The files are copied before LoadPlugins scans the folder. The working directory moves to the
    // program folder because the tool's picture path is relative, and settings_tool.png is written
    // there.
    void SetUp() override {
        OptionSheetFixture::SetUp();
        const fs::path plugins = fs::path(program.path()) / "plugins";
        fs::create_directories(plugins);
        for (const char *name : {"settings_tool.so", "echo_session.so", "recorder.ini"})
            fs::copy_file(fs::path(TALVO_FIXTURE_DIR) / "plugins" / name, plugins / name);
        savedCwd = fs::current_path();
        fs::current_path(program.path());
        wxImage red(40, 40);
        // A solid 40 by 40 image with red 200 and green 0 lets the list test check both the
        // scaling and the pixels.
        red.SetRGB(wxRect(0, 0, 40, 40), 200, 0, 0);
        ASSERT_TRUE(red.SaveFile("settings_tool.png", wxBITMAP_TYPE_PNG));
        LoadPlugins(program.path() + "/", link);
        // Plug-in settings go to plugins.cfg in the user folder, which fileBytes reads afterwards.
        link.profile.fileName = user.path() + "/plugins.cfg";
    }
    void TearDown() override {
        // The directory is restored before clearPlugins runs, so later tests start where they did.
        fs::current_path(savedCwd);
        clearPlugins();
    }

    template <typename Fn>
    Fn fixture(const char *symbol) {
        const std::string path = program.path() + "/plugins/settings_tool.so";
        void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(library, nullptr);
        auto fn = reinterpret_cast<Fn>(dlsym(library, symbol));
        dlclose(library);
        return fn;
    }

    TempFolder program;
    fs::path savedCwd;
};

TEST_F(PluginPageTest, ListsOnlyTheToolWhoseSettingsAndAboutGoToIt) {
    // All three fixture plug-ins are loaded, yet only the tool is listed.
    ASSERT_EQ(pluginList.size(), 3u);
    const int aboutsBefore = fixture<int (*)()>("fixtureAboutCalls")();
    EXPECT_FALSE(runSheet(OPTION_PAGE_PLUGIN, [&](CSysOptionDlg &sheet) {
        auto *list = on<wxListCtrl>(sheet, OPTION_PAGE_PLUGIN, IDC_OPT_PLUGIN_LIST);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0), "Settings tool");
        wxImageList *images = list->GetImageList(wxIMAGE_LIST_NORMAL);
        ASSERT_NE(images, nullptr);
        ASSERT_EQ(images->GetImageCount(), 1);
        const wxImage picture = images->GetBitmap(0).ConvertToImage();
        // The 40-pixel picture is scaled to 32 wide, and its centre keeps the red.
        EXPECT_EQ(picture.GetWidth(), 32);
        EXPECT_EQ(picture.GetRed(16, 16), 200);
        EXPECT_EQ(picture.GetGreen(16, 16), 0);

        // Nothing selected: neither button does anything.
        press(sheet, OPTION_PAGE_PLUGIN, IDC_OPT_PLUGIN_SETTINGS);
        press(sheet, OPTION_PAGE_PLUGIN, IDC_OPT_PLUGIN_ABOUT);
        // No profile file yet, which shows Settings did nothing without a selection.
        EXPECT_FALSE(fs::exists(link.profile.fileName));
        EXPECT_EQ(fixture<int (*)()>("fixtureAboutCalls")(), aboutsBefore);

        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        press(sheet, OPTION_PAGE_PLUGIN, IDC_OPT_PLUGIN_SETTINGS);
        press(sheet, OPTION_PAGE_PLUGIN, IDC_OPT_PLUGIN_ABOUT);
        // The About handler of the selected tool ran exactly once.
        EXPECT_EQ(fixture<int (*)()>("fixtureAboutCalls")(), aboutsBefore + 1);
        saveWindowShot(&sheet, "options_plugins_selected");
        sheet.PressCancel();
    }));
    // The settings were written at once, Cancel notwithstanding: the counter one past
    // what init read, the secret only encrypted.
    const std::string written = fileBytes("plugins.cfg");
    EXPECT_NE(written.find("[settings_tool]"), std::string::npos) << written;
    const int count = fixture<int (*)()>("fixtureLastCount")();
    EXPECT_NE(written.find("count = " + std::to_string(count + 1)), std::string::npos) << written;
    // The plain secret must not appear in the file; readEncrypted recovers it through the
    // fixture's FakeDataProtection.
    EXPECT_EQ(written.find("open sesame"), std::string::npos) << written;
    ZynProfile profile;
    profile.fileName = link.profile.fileName;
    profile.open("settings_tool");
    std::string secret;
    profile.readEncrypted("secret", secret);
    EXPECT_EQ(secret, "open sesame 12345");
    // No message box was raised at any point in the run.
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
