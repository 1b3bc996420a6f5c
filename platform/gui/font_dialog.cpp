/*
 * Shows a font chooser with a sorted face list, four styles, an editable size box, strike-out and
 * underline boxes, a list of sixteen named colour swatches and a sample text. Preset fills the
 * controls from the initial choice, adding a face or colour that the lists lack, and Chosen reads
 * the controls back into a FontChoice. Each bound change in a list, box or field calls
 * UpdateSample, which renders Chosen's result in the sample, so what is shown is what OK returns.
 */
#include "platform/gui/font_dialog.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/gui/tab_stops.h"

namespace {

// Spacing between neighbouring controls; the outer margins use twice this.
constexpr int kGap = 6;

// The sixteen colours the system's font chooser offers, with their names.
const struct {
    unsigned char red, green, blue;
    const char *name;
} kColours[] = {
    {0, 0, 0, "黑色"},       {128, 0, 0, "褐红色"},   {0, 128, 0, "绿色"},
    {128, 128, 0, "橄榄色"}, {0, 0, 128, "深蓝色"},   {128, 0, 128, "紫色"},
    {0, 128, 128, "深青色"}, {128, 128, 128, "灰色"}, {192, 192, 192, "银色"},
    {255, 0, 0, "红色"},     {0, 255, 0, "亮绿色"},   {255, 255, 0, "黄色"},
    {0, 0, 255, "蓝色"},     {255, 0, 255, "紫红色"}, {0, 255, 255, "水绿色"},
    {255, 255, 255, "白色"},
};

// The size list's choices; any other size can be typed, since Chosen parses the text.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// A 24 by 12 swatch of colour with a black outline for the colour list's entries; the bitmap is
// released from the DC before it is returned.
wxBitmap Swatch(const wxColour &colour) {
    wxBitmap bitmap(24, 12);
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, 24, 12);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Puts a label above field and lets the field take the column's remaining height.
wxSizer *Labelled(wxWindow *parent, const wxString &label, wxWindow *field) {
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, label), wxSizerFlags().Border(wxBOTTOM, 2));
    column->Add(field, wxSizerFlags(1).Expand());
    return column;
}

}  // namespace

FontDialog::FontDialog(wxWindow *owner, const FontChoice &initial)
    : wxDialog(owner, wxID_ANY, wxString::FromUTF8("字体")) {
    // Faces are sorted once here; a face that Preset appends later goes to the end.
    wxArrayString names = wxFontEnumerator::GetFacenames();
    names.Sort();
    faces_ = new wxListBox(this, IDC_FONT_FACE, wxDefaultPosition, wxSize(200, 180), names);
    wxArrayString styles;
    for (const char *style : {"常规", "倾斜", "粗体", "粗偏斜"})
        styles.Add(wxString::FromUTF8(style));
    styles_ = new wxListBox(this, IDC_FONT_STYLE, wxDefaultPosition, wxSize(100, 180), styles);
    wxArrayString sizes;
    for (int size : kSizes) sizes.Add(wxString::Format("%d", size));
    size_ =
        new wxComboBox(this, IDC_FONT_SIZE, wxString(), wxDefaultPosition, wxSize(90, -1), sizes);

    auto *effects = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("效果"));
    wxStaticBox *effectsBox = effects->GetStaticBox();
    // The effect controls are children of the static box, as wx expects for the contents of a
    // wxStaticBoxSizer.
    strikeout_ = new wxCheckBox(effectsBox, IDC_FONT_STRIKEOUT, wxString::FromUTF8("删除线(&K)"));
    underline_ = new wxCheckBox(effectsBox, IDC_FONT_UNDERLINE, wxString::FromUTF8("下划线(&U)"));
    colours_ = new wxBitmapComboBox(effectsBox, IDC_FONT_COLOUR, wxString(), wxDefaultPosition,
                                    wxDefaultSize, 0, nullptr, wxCB_READONLY);
    for (const auto &colour : kColours)
        colours_->Append(wxString::FromUTF8(colour.name),
                         Swatch(wxColour(colour.red, colour.green, colour.blue)));
    effects->Add(strikeout_, wxSizerFlags().Border(wxALL, kGap));
    effects->Add(underline_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, kGap));
    effects->Add(new wxStaticText(effectsBox, wxID_ANY, wxString::FromUTF8("颜色(&C):")),
                 wxSizerFlags().Border(wxLEFT | wxRIGHT, kGap));
    effects->Add(colours_, wxSizerFlags().Expand().Border(wxALL, kGap));

    auto *sampleBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("示例"));
    sample_ = new wxStaticText(sampleBox->GetStaticBox(), IDC_FONT_SAMPLE,
                               wxString::FromUTF8("AaBbYyZz 字体示例"), wxDefaultPosition,
                               wxSize(220, 70), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    sampleBox->Add(sample_, wxSizerFlags(1).Expand().Border(wxALL, kGap));

    auto *lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(Labelled(this, wxString::FromUTF8("字体(&F):"), faces_), wxSizerFlags(1).Expand());
    lists->Add(Labelled(this, wxString::FromUTF8("字形(&Y):"), styles_),
               wxSizerFlags().Expand().Border(wxLEFT, kGap));
    auto *sizeColumn = new wxBoxSizer(wxVERTICAL);
    sizeColumn->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("大小(&S):")),
                    wxSizerFlags().Border(wxBOTTOM, 2));
    sizeColumn->Add(size_, wxSizerFlags().Expand());
    lists->Add(sizeColumn, wxSizerFlags().Border(wxLEFT, kGap));

    auto *lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(effects, wxSizerFlags().Expand());
    lower->Add(sampleBox, wxSizerFlags(1).Expand().Border(wxLEFT, kGap));

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, wxString::FromUTF8("确定")));
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消")),
                 wxSizerFlags().Border(wxLEFT, kGap));

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, wxSizerFlags(1).Expand().Border(wxALL, 2 * kGap));
    top->Add(lower, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 2 * kGap));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 2 * kGap));
    SetSizerAndFit(top);
    // Makes wxID_OK the affirmative button, the one that Enter triggers.
    SetAffirmativeId(wxID_OK);

    OneTabStopPerComboBox(this);
    WalkTabInReadingOrder(this);
    // Preset runs before the handlers are bound, and the sample is then drawn once by hand at the
    // end.
    Preset(initial);
    for (wxWindow *field : std::initializer_list<wxWindow *>{faces_, styles_})
        field->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) { UpdateSample(); });
    // The size box listens to both typing and picking from its list, since each raises a different
    // event.
    size_->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { UpdateSample(); });
    size_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { UpdateSample(); });
    for (wxWindow *box : std::initializer_list<wxWindow *>{strikeout_, underline_})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { UpdateSample(); });
    colours_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { UpdateSample(); });
    UpdateSample();
    CentreOnParent();
}

// Example: a bold italic font selects the bold italic style; an invalid font sets only the regular
// style and leaves initialSize_ as it was. An empty face name leaves no face selected.
void FontDialog::Preset(const FontChoice &initial) {
    const wxFont &font = initial.font;
    if (font.IsOk()) {
        int face = faces_->FindString(font.GetFaceName());
        if (face == wxNOT_FOUND && !font.GetFaceName().empty())
            face = static_cast<int>(faces_->Append(font.GetFaceName()));
        if (face != wxNOT_FOUND) {
            faces_->SetSelection(face);
            faces_->EnsureVisible(face);
        }
        const bool bold = font.GetWeight() >= wxFONTWEIGHT_BOLD;
        // Any style other than normal, slant included, counts as italic.
        const bool italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
        styles_->SetSelection(bold ? (italic ? STYLE_BOLD_ITALIC : STYLE_BOLD)
                                   : (italic ? STYLE_ITALIC : STYLE_REGULAR));
        initialSize_ = font.GetFractionalPointSize();
        underline_->SetValue(font.GetUnderlined());
        strikeout_->SetValue(font.GetStrikethrough());
    } else {
        styles_->SetSelection(STYLE_REGULAR);
    }
    // ChangeValue sets the text without raising a text event.
    size_->ChangeValue(wxString::FromCDouble(initialSize_));
    // A colour outside the sixteen is kept as an entry of its own.
    const wxColour colour = initial.colour.IsOk() ? initial.colour : *wxBLACK;
    int index = wxNOT_FOUND;
    // Compares against each of the sixteen; with no match the colour is appended under its HTML
    // name, such as #FF8000, which Chosen turns back into a colour.
    for (size_t i = 0; i < std::size(kColours); ++i)
        if (colour == wxColour(kColours[i].red, kColours[i].green, kColours[i].blue))
            index = static_cast<int>(i);
    if (index == wxNOT_FOUND)
        index = colours_->Append(colour.GetAsString(wxC2S_HTML_SYNTAX), Swatch(colour));
    colours_->SetSelection(index);
}

FontChoice FontDialog::Chosen() const {
    double size = initialSize_;
    double typed = 0;
    if (size_->GetValue().ToCDouble(&typed) && typed >= 1 && typed <= 1638) size = typed;
    const int style = styles_->GetSelection();
    wxFontInfo info(size);
    // With no face selected, none is set on the font info.
    if (faces_->GetSelection() != wxNOT_FOUND) info.FaceName(faces_->GetStringSelection());
    info.Bold(style == STYLE_BOLD || style == STYLE_BOLD_ITALIC)
        .Italic(style == STYLE_ITALIC || style == STYLE_BOLD_ITALIC)
        .Underlined(underline_->GetValue())
        .Strikethrough(strikeout_->GetValue());
    FontChoice chosen{wxFont(info), *wxBLACK};
    // Indices below sixteen are the fixed colours; higher ones are entries Preset appended, parsed
    // back from their text. No selection leaves black.
    const int index = colours_->GetSelection();
    if (index >= 0 && static_cast<size_t>(index) < std::size(kColours))
        chosen.colour = wxColour(kColours[index].red, kColours[index].green, kColours[index].blue);
    else if (index >= 0)
        chosen.colour = wxColour(colours_->GetString(index));
    return chosen;
}

void FontDialog::UpdateSample() {
    // Reading through Chosen makes the sample show the exact font and colour that OK would return.
    const FontChoice chosen = Chosen();
    sample_->SetFont(chosen.font);
    sample_->SetForegroundColour(chosen.colour);
    sample_->Refresh();
}
