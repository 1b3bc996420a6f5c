/*
 * Lists the tool plug-ins as icons with their names and runs the selected one's settings or about
 * action. OnInitPage takes the list from toolPlugins once and keeps it in plugins_. Each list item
 * carries its index into that vector as item data, which Selected turns back into a plug-in. The
 * page owns the image list through images_, so it outlives its use by the list control.
 */
#include "ui/options/option_plugin_dlg.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "core/plugin.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/plugin_options_model.h"
#include "ui/widgets/pictures.h"

namespace {

// String id of the error message shown when configurePlugin reports failure.
constexpr int kNotWrittenText = 642;

}  // namespace

COptionPluginDlg::COptionPluginDlg(ZynLink &link)
    : PropertyPage(kTemplateId, wxString::FromUTF8("插件设置")), link_(link) {}

COptionPluginDlg::~COptionPluginDlg() = default;

void COptionPluginDlg::OnInitPage() {
    list_ = new wxListCtrl(this, IDC_OPT_PLUGIN_LIST, wxDefaultPosition, wxSize(360, 180),
                           wxLC_ICON | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    plugins_ = toolPlugins();
    // Room for one picture per plug-in; the true asks for masked bitmaps.
    images_ = std::make_unique<wxImageList>(kPictureSize, kPictureSize, true,
                                            static_cast<int>(plugins_.size()));
    for (size_t i = 0; i < plugins_.size(); ++i) {
        wxImage picture = LoadPluginPicture(plugins_[i]->icon);
        // A picture that fails to load gets a placeholder, so each item still has its own image.
        wxBitmap bitmap =
            picture.IsOk()
                ? wxBitmap(picture.Rescale(kPictureSize, kPictureSize, wxIMAGE_QUALITY_HIGH))
                : PlaceholderBitmap(kPictureSize, kPictureSize);
        const int image = images_->Add(bitmap);
        const long item =
            list_->InsertItem(static_cast<long>(i), textFromGbk(plugins_[i]->displayName), image);
        // Selected reads this index back and checks it against plugins_ before use.
        list_->SetItemData(item, static_cast<long>(i));
    }
    list_->SetImageList(images_.get(), wxIMAGE_LIST_NORMAL);

    auto *settings = new wxButton(this, IDC_OPT_PLUGIN_SETTINGS, wxString::FromUTF8("设置"));
    auto *about = new wxButton(this, IDC_OPT_PLUGIN_ABOUT, wxString::FromUTF8("关于"));
    settings->SetDefault();
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(settings, wxSizerFlags().Border(wxRIGHT, 6));
    buttons->Add(about);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("插件列表:")),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxALL, 10));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSettings(); });
    about->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAbout(); });
}

const ToolPlugin *COptionPluginDlg::Selected() const {
    const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return nullptr;
    const auto index = static_cast<size_t>(list_->GetItemData(item));
    // An index past the vector yields nullptr instead of a read out of range.
    return index < plugins_.size() ? plugins_[index] : nullptr;
}

void COptionPluginDlg::OnSettings() {
    const ToolPlugin *plugin = Selected();
    // Nothing happens without a selection or when the plug-in has no configure entry.
    if (!plugin || !plugin->configure) return;
    if (!configurePlugin(*plugin, link_.profile))
        MessageBoxById(kNotWrittenText, IDS_ERROR, wxGetTopLevelParent(this), MB_OK | MB_ICONSTOP);
}

void COptionPluginDlg::OnAbout() {
    // Without a selection the button does nothing.
    if (const ToolPlugin *plugin = Selected()) plugin->callAbout();
}
