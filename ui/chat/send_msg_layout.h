#pragma once

class CSendMsgDlg;
class wxSizer;

// Builds the controls of a send window into its sizers: the transcript on top, the
// header, the format bar and input box, the buttons, the history below and the
// receivers on the right. Which parts show is the window's to say (Relayout).
class SendMsgLayout {
public:
    // The send window's controls, as tools and tests find them.
    enum : int {
        IDC_NUMBER = 1000,
        IDC_NICK = 1007,
        IDC_HISTORY = 1026,
        IDC_EMAIL = 1028,
        IDC_SEND = 1029,
        IDC_HISTORY_LIST = 1046,
        IDC_TRANSCRIPT = 1049,
        IDC_INPUT = 1052,
        IDC_CHAT_MODE = 1053,
        IDC_ENTER_SENDS = 1057,
        IDC_CTRL_ENTER_SENDS = 1058,
        IDC_MULTI_SEND = 1090,
        IDC_RECEIVERS = 1091,
        IDC_RECEIVERS_BOX = 1092,
        IDC_ADDRESS = 1093,
        IDC_FACE = 1105,
    };

    explicit SendMsgLayout(CSendMsgDlg &window) : window_(window) {}
    void Build();

private:
    wxSizer *Header();
    wxSizer *Buttons();
    wxSizer *Receivers();

    CSendMsgDlg &window_;
};
