#pragma once

class CSendMsgDlg;
class wxSizer;

// Builds the controls of a send window into its sizers: the transcript on top, the
// header, the format bar and input box, the buttons, the history below and the
// receivers on the right. Which parts show is the window's to say (Relayout).
class SendMsgLayout {
public:
    explicit SendMsgLayout(CSendMsgDlg &window) : window_(window) {}
    void Build();

private:
    wxSizer *Header();
    wxSizer *Buttons();
    wxSizer *Receivers();

    CSendMsgDlg &window_;
};
