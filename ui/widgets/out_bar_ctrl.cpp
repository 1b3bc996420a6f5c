/*
 * Connects an outlook-style bar's model to a wxWidgets window. Mouse, wheel and key events go to
 * OutBarModel. The model calls back through the OutBarView methods for client size, repaints,
 * cursors, focus, the in-place editor and folder switches. Each paint reads the model's geometry
 * and state and draws the whole bar. A folder switch is animated: the old look is snapshotted
 * before the model changes folder and the new look after it, then a timer steps through strips of
 * the new look copied over the old. The editor reports Enter, Escape and focus loss to its owner,
 * which passes the text on to the model.
 */
#include "ui/widgets/out_bar_ctrl.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/gui/colorref.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/wx_pixel_rect.h"

namespace {

// Delay between two strips of the folder-switch animation; each tick shows one strip.
constexpr int kAnimationStepMs = 10;
// Resource identifiers passed to LoadCursorResource for the three custom cursors.
constexpr int kHandCursor = 130;
constexpr int kNoDropCursor = 129;
constexpr int kDropCursor = 131;

// Reads the current system colour on each call, so a theme change shows on the next paint.
wxColour sys(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

}  // namespace

// Each timer the model asks for wraps its action in an EventTimer. The model asks for two: scroll
// repeat and delayed click.
TimerFactory realTimers() {
    return [](std::function<void()> action) -> std::unique_ptr<Timer> {
        return std::make_unique<EventTimer>(std::move(action));
    };
}

// Folder names get a sunken border and item labels a simple one. wxTE_PROCESS_ENTER makes Enter
// raise wxEVT_TEXT_ENTER, which commits.
OutBarEdit::OutBarEdit(OutBarCtrl *owner, int objType, const wxString &text, size_t maxBytes)
    : GbkLimitedText(owner, kId, maxBytes, text, wxDefaultPosition, wxDefaultSize,
                     wxTE_CENTRE | wxTE_PROCESS_ENTER |
                         (objType == OBJ_FOLDER ? wxBORDER_SUNKEN : wxBORDER_SIMPLE)),
      owner(owner),
      objType(objType) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_KEY_DOWN, &OutBarEdit::OnKeyDown, this);
    Bind(wxEVT_KILL_FOCUS, &OutBarEdit::OnKillFocus, this);
    // owner is nulled when the control closes the editor or is destroyed, so events that arrive
    // late do nothing.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) {
        if (this->owner) this->owner->endEdit();
    });
}

// Escape is not skipped, so the text control never acts on it; every other key goes on to normal
// editing.
void OutBarEdit::OnKeyDown(wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE && owner) {
        owner->cancelEdit();
        return;
    }
    event.Skip();
}

// Skipped first so the default focus handling still runs; the commit follows. After an Enter
// commit the owner is already null, so the focus loss caused by hiding does not commit twice.
void OutBarEdit::OnKillFocus(wxFocusEvent &event) {
    event.Skip();
    if (owner) owner->endEdit();
}

// Uses a default model driven by real event-loop timers.
OutBarCtrl::OutBarCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                       long style)
    : OutBarCtrl(parent, id, pos, size, style, std::make_unique<OutBarModel>(realTimers())) {}

// The paint background style is set before Create. wxWANTS_CHARS lets keys reach OnKeyDown. Full
// repaint on resize is needed because the headers below the open folder are anchored to the bottom
// edge.
OutBarCtrl::OutBarCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                       long style, std::unique_ptr<OutBarModel> model)
    : model_(std::move(model)), animationTimer_(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
    Init();
}

void OutBarCtrl::Init() {
    handCursor_ = LoadCursorResource(kHandCursor);
    noDropCursor_ = LoadCursorResource(kNoDropCursor);
    dropCursor_ = LoadCursorResource(kDropCursor);
    // The view is set before the click delay and the bindings, because the model reads client size
    // and scroll-button size through it.
    model_->setView(this);
    // A single click waits as long as the desktop waits for a double click.
    int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
    // GetMetric returns a non-positive value when the metric is unknown; 400 ms is used then.
    model_->setClickDelay(doubleClickMs > 0 ? doubleClickMs : 400);

    Bind(wxEVT_PAINT, &OutBarCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &OutBarCtrl::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &OutBarCtrl::OnKeyDown, this);
    Bind(wxEVT_TIMER, &OutBarCtrl::OnAnimationTimer, this);
    Bind(wxEVT_MOTION, &OutBarCtrl::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &OutBarCtrl::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &OutBarCtrl::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &OutBarCtrl::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &OutBarCtrl::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &OutBarCtrl::OnMouse, this);
}

// The view is detached so the model, destroyed after this body runs, makes no calls into the
// window. The editor's owner is nulled before Destroy so its handlers cannot reach this control.
OutBarCtrl::~OutBarCtrl() {
    model_->setView(nullptr);
    if (editor_) {
        editor_->owner = nullptr;
        editor_->Destroy();
    }
}

int OutBarCtrl::clientWidth() const {
    return GetClientSize().x;
}

int OutBarCtrl::clientHeight() const {
    return GetClientSize().y;
}

// Scroll buttons are as wide as a system vertical scrollbar, or 16 pixels when the metric is
// unavailable.
int OutBarCtrl::scrollButtonSide() const {
    int side = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    return side > 0 ? side : 16;
}

// Empty rects are dropped. The background is not erased, because every paint covers the whole
// client area.
void OutBarCtrl::invalidate(const PixelRect &rect) {
    if (!rect.isEmpty()) RefreshRect(toWx(rect), false);
}

void OutBarCtrl::setBarCursor(BarCursor cursor) {
    switch (cursor) {
        case BarCursor::Hand:
            SetCursor(handCursor_);
            break;
        case BarCursor::NoDrop:
            SetCursor(noDropCursor_);
            break;
        case BarCursor::Drop:
            SetCursor(dropCursor_);
            break;
        case BarCursor::Default:
            // wxNullCursor puts back the window's default cursor.
            SetCursor(wxNullCursor);
            break;
    }
}

// Focus is only set when the control does not already have it, which avoids extra focus events.
void OutBarCtrl::takeFocus() {
    if (FindFocus() != this) SetFocus();
}

// Called by the model while it still shows the old folder. A running animation is ended first, so
// the snapshot shows the settled look.
void OutBarCtrl::beforeFolderSwitch() {
    finishAnimation();
    oldLook_ = renderAll();
}

// The Refresh covers the hidden case and the case with no strips, where the next paint simply
// draws the live state.
void OutBarCtrl::afterFolderSwitch(int from, int to) {
    Refresh();
    if (!IsShownOnScreen()) return;
    // Each strip is one paint, one timer step after the other, so the event loop keeps
    // running while the new folder slides into place.
    OutBarGeometry before = model_->geometry();
    before.currentFolder = from;
    newLook_ = renderAll();
    animation_ = folderSwitchSteps(before.insideRect(), model_->getInsideRect(), from, to);
    animationStep_ = 0;
    // Strip 0 appears with the Refresh above; each timer tick shows the next strip.
    if (!animation_.empty()) animationTimer_.Start(kAnimationStepMs);
}

void OutBarCtrl::OnAnimationTimer(wxTimerEvent &) {
    // After the last strip, finishAnimation stops the timer and repaints the live look.
    if (++animationStep_ >= animation_.size()) {
        finishAnimation();
        return;
    }
    Refresh();
}

// Does nothing when no animation runs. It frees both snapshots and repaints so the real state
// replaces the last strip.
void OutBarCtrl::finishAnimation() {
    if (animation_.empty()) return;
    animationTimer_.Stop();
    animation_.clear();
    oldLook_ = wxBitmap();
    newLook_ = wxBitmap();
    Refresh();
}

// Any earlier editor is closed first. The text is selected and scrolled to its end, and focus is
// given to it so that leaving it later commits.
void OutBarCtrl::showEditor(int objType, const PixelRect &rect, const std::string &text,
                            size_t maxBytes) {
    closeEditor();
    editor_ = new OutBarEdit(this, objType, textFromGbk(text), maxBytes);
    editor_->SetSize(toWx(rect));
    editor_->SelectAll();
    editor_->ShowPosition(editor_->GetLastPosition());
    editor_->SetFocus();
}

void OutBarCtrl::closeEditor() {
    if (!editor_) return;
    OutBarEdit *edit = editor_;
    // editor_ is cleared first, so an endEdit arriving from the closing editor finds no editor.
    editor_ = nullptr;
    // Its own handlers may be running: it goes once they are done.
    edit->owner = nullptr;
    edit->Hide();
    wxTheApp->ScheduleForDestruction(edit);
    // Repaints the bar, because the model draws no item frame while an edit is open.
    Refresh();
}

void OutBarCtrl::endEdit() {
    // The model trims the text, stores it and calls closeEditor back through the view.
    if (editor_) model_->endEdit(textToGbk(editor_->GetValue()));
}

void OutBarCtrl::cancelEdit() {
    model_->cancelEdit();
}

// The snapshots have the old client size, so the animation is ended. The editor follows its
// target's rect in the new geometry.
void OutBarCtrl::OnSize(wxSizeEvent &event) {
    finishAnimation();
    if (editor_) editor_->SetSize(toWx(model_->editRect()));
    Refresh();
    event.Skip();
}

// The model gets the raw key code; skipped so default handling still runs.
void OutBarCtrl::OnKeyDown(wxKeyEvent &event) {
    model_->keyDown(event.GetKeyCode());
    event.Skip();
}

void OutBarCtrl::OnMouse(wxMouseEvent &event) {
    // The pointer moving on lets the slide play out; anything else ends it first.
    if (isAnimating() && event.GetEventType() == wxEVT_MOTION) return;
    finishAnimation();
    // Each branch passes client coordinates to the matching model call. Only vertical wheel
    // rotation scrolls.
    int x = event.GetX();
    int y = event.GetY();
    wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        model_->mouseMove(x, y);
    } else if (type == wxEVT_LEFT_DOWN) {
        model_->leftDown(x, y);
    } else if (type == wxEVT_LEFT_UP) {
        model_->leftUp(x, y);
    } else if (type == wxEVT_LEFT_DCLICK) {
        model_->doubleClick(x, y);
    } else if (type == wxEVT_RIGHT_DOWN) {
        model_->rightDown(x, y);
    } else if (type == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
        model_->wheel(event.GetWheelRotation());
    }
    // Only a left press is skipped on, so the default handling can focus the window.
    event.Skip(type == wxEVT_LEFT_DOWN);  // the default handling focuses the window
}

void OutBarCtrl::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    // Without an animation or valid snapshots, the live state is drawn.
    if (animation_.empty() || !oldLook_.IsOk() || !newLook_.IsOk()) {
        drawAll(dc);
        return;
    }
    // Frames are cumulative: the full old look is drawn, then one band of the new look's rows is
    // copied over it at its current position.
    const StripCopy &copy = animation_[animationStep_];
    dc.DrawBitmap(oldLook_, 0, 0);
    wxMemoryDC source(newLook_);
    dc.Blit(0, copy.destY, newLook_.GetWidth(), copy.height, &source, 0, copy.srcY);
}

// Draws the live state into an off-screen bitmap of the client size. Both sides are at least 1,
// because a zero-sized bitmap is not valid. The bitmap is deselected before return so it is free
// to draw.
wxBitmap OutBarCtrl::renderAll() {
    wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y));
    wxMemoryDC dc(bitmap);
    drawAll(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Draw order matters. Headers come first, last to first. Then the inside background and items are
// drawn, clipped to the inside rect. Scroll buttons come last so they sit on top of items.
void OutBarCtrl::drawAll(wxDC &dc) {
    const OutBarModel &m = *model_;
    OutBarGeometry g = m.geometry();
    int hot = m.hotObj();
    for (int i = g.folderCount - 1; i >= 0; --i) {
        int code = makeHit(HT_FOLDER, i);
        // A header looks pressed only while it is both pressed and under the pointer; sliding off
        // shows it raised again.
        drawFolder(dc, i, hot == code && m.pressedObj() == code, hot == code);
    }
    wxRect inside = toWx(g.insideRect());
    drawBackground(dc, inside);
    wxDCClipper clip(dc, inside);
    // lastVisibleItem includes a partly shown last row; the clipper cuts it at the inside edge.
    for (int i = std::max(0, g.topItem); i <= g.lastVisibleItem(); ++i) drawItem(dc, i);
    // No frame is drawn while editing, so it cannot show around the edited label.
    if (hitType(hot) == HT_ITEM && !m.isEditing()) {
        highlightItem(dc, hitIndex(hot), hot == m.pressedObj());
    }
    for (int direction : {SCROLL_DOWN, SCROLL_UP}) {
        if (g.canScroll(direction)) drawScroll(dc, direction, m.scrollDrawnPushed(direction));
    }
}

// Draws a 1-pixel bevel: topLeft for the left and top edges, bottomRight for the right and bottom.
// The last line runs one pixel past the left edge so the bottom-left corner pixel is covered.
void OutBarCtrl::drawFrame(wxDC &dc, const wxRect &r, const wxColour &topLeft,
                           const wxColour &bottomRight) {
    dc.SetPen(wxPen(topLeft));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(wxPen(bottomRight));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
}

// Pressed gives a double sunken frame and text moved 1 pixel down-right. Raised gives a light
// outer frame, plus an inner dark frame while hot.
void OutBarCtrl::drawFolder(wxDC &dc, int index, bool pressed, bool hot) {
    wxRect r = toWx(model_->getFolderRect(index));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(sys(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(r);
    wxRect inner = r;
    inner.Deflate(1);
    if (pressed) {
        drawFrame(dc, r, sys(wxSYS_COLOUR_3DDKSHADOW), sys(wxSYS_COLOUR_BTNHIGHLIGHT));
        drawFrame(dc, inner, sys(wxSYS_COLOUR_BTNSHADOW), sys(wxSYS_COLOUR_BTNFACE));
    } else {
        drawFrame(dc, r, sys(wxSYS_COLOUR_BTNHIGHLIGHT), sys(wxSYS_COLOUR_3DDKSHADOW));
        if (hot) drawFrame(dc, inner, sys(wxSYS_COLOUR_BTNFACE), sys(wxSYS_COLOUR_3DDKSHADOW));
    }
    dc.SetTextForeground(sys(wxSYS_COLOUR_BTNTEXT));
    if (pressed) r.Offset(1, 1);
    drawFolderText(dc, index, r);
}

void OutBarCtrl::drawFolderText(wxDC &dc, int index, const wxRect &rect) {
    std::string name;
    // A folder index the model does not have leaves name empty, so nothing is drawn.
    model_->getFolderName(index, name);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(textFromGbk(name), rect, wxALIGN_CENTER);
}

void OutBarCtrl::drawBackground(wxDC &dc, const wxRect &rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colourFromRef(model_->bkColor)));
    dc.DrawRectangle(rect);
}

// Default placement is the model's icon rect; subclasses may return another.
wxRect OutBarCtrl::iconPlace(int index) {
    return toWx(model_->getIconRect(index));
}

void OutBarCtrl::drawItem(wxDC &dc, int index) {
    const OutBarItem *item = model_->getItem(model_->getCurrentFolder(), index);
    if (!item) return;
    drawIcon(dc, *item, iconPlace(index));
    drawItemText(dc, index, colourFromRef(model_->textColor));
}

// Icons of the right size are drawn directly. Others are scaled once and cached by icon pointer
// and target width.
void OutBarCtrl::drawIcon(wxDC &dc, const OutBarItem &item, const wxRect &rect) {
    if (!item.icon || !item.icon->IsOk()) return;
    const wxIcon &icon = *item.icon;
    if (icon.GetWidth() == rect.width && icon.GetHeight() == rect.height) {
        dc.DrawIcon(icon, rect.GetTopLeft());
        return;
    }
    auto key = std::make_pair(item.icon, rect.width);
    auto cached = scaledIcons_.find(key);
    if (cached == scaledIcons_.end()) {
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        wxImage image =
            bitmap.ConvertToImage().Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH);
        cached = scaledIcons_.emplace(key, wxBitmap(image)).first;
    }
    dc.DrawBitmap(cached->second, rect.GetTopLeft(), true);
}

// Newlines become spaces so a label stays on one line. Large icons centre the label below them;
// small icons put it left-aligned and vertically centred.
void OutBarCtrl::drawItemText(wxDC &dc, int index, const wxColour &colour) {
    const OutBarItem *item = model_->getItem(model_->getCurrentFolder(), index);
    if (!item) return;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(colour);
    int align = model_->largeIcon ? wxALIGN_CENTER : (wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    wxString label = textFromGbk(item->text);
    label.Replace("\n", " ");
    dc.DrawLabel(label, toWx(model_->getLabelRect(index)), align);
}

// The frame around the icon is raised while hovered and sunken while pressed.
void OutBarCtrl::highlightItem(wxDC &dc, int index, bool sunken) {
    wxColour light = sys(wxSYS_COLOUR_BTNHIGHLIGHT);
    wxColour dark = sys(wxSYS_COLOUR_3DDKSHADOW);
    wxRect r = toWx(model_->getIconRect(index));
    drawFrame(dc, r, sunken ? dark : light, sunken ? light : dark);
}

// The arrow's size comes from the button. For width 16: half = 4, and up gives tip = -3, so the
// base is at cy+3 and the point at cy-3. Down flips this. Pressed shifts everything by 1 pixel.
void OutBarCtrl::drawScroll(wxDC &dc, int direction, bool pressed) {
    wxRect r = toWx(model_->getScrollRect(direction));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(sys(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(r);
    wxColour light = sys(wxSYS_COLOUR_BTNHIGHLIGHT);
    wxColour dark = sys(wxSYS_COLOUR_3DDKSHADOW);
    drawFrame(dc, r, pressed ? dark : light, pressed ? light : dark);
    int shift = pressed ? 1 : 0;
    int cx = r.x + r.width / 2 + shift;
    int cy = r.y + r.height / 2 + shift;
    int half = std::max(2, r.width / 4);
    int tip = direction == SCROLL_UP ? -half / 2 - 1 : half / 2 + 1;
    wxPoint arrow[] = {{cx - half, cy - tip}, {cx + half, cy - tip}, {cx, cy + tip}};
    dc.SetBrush(wxBrush(sys(wxSYS_COLOUR_BTNTEXT)));
    dc.SetPen(wxPen(sys(wxSYS_COLOUR_BTNTEXT)));
    dc.DrawPolygon(3, arrow);
}
