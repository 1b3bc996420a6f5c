#pragma once

// The controls of the chat windows by id, as the windows make them and tools and tests
// find them. Ids repeat between windows, never within one.

// The windows themselves.
enum : int {
    IDD_SEND_MSG = 143,
    IDD_VIEW_MSG = 218,
    IDD_SYS_HISTORY = 426,
};

// The contact header and the history, the same in the send window and the viewer.
enum : int {
    IDC_CHAT_NUMBER = 1000,
    IDC_CHAT_NICK = 1007,
    IDC_CHAT_HISTORY = 1026,
    IDC_CHAT_EMAIL = 1028,
    IDC_CHAT_HISTORY_LIST = 1046,
};

// The send window.
enum : int {
    IDC_SEND_MSG = 1029,
    IDC_SEND_TRANSCRIPT = 1049,
    IDC_SEND_INPUT = 1052,
    IDC_SEND_CHAT_MODE = 1053,
    IDC_SEND_ENTER_SENDS = 1057,
    IDC_SEND_CTRL_ENTER_SENDS = 1058,
    IDC_SEND_MULTI = 1090,
    IDC_SEND_RECEIVERS = 1091,
    IDC_SEND_ADDRESS = 1093,
    IDC_SEND_FACE = 1105,
};

// The viewer of unread messages.
enum : int {
    IDC_VIEW_PORT = 1001,
    IDC_VIEW_BODY = 1004,
    IDC_VIEW_FACE = 1006,
    IDC_VIEW_IP = 1023,
    IDC_VIEW_DATE = 1029,
    IDC_VIEW_TIME = 1030,
    IDC_VIEW_NEXT = 1048,
    IDC_VIEW_QUICK_REPLY = 7,
    IDC_VIEW_QUICK_MENU = 5,
};

// The history of system messages.
enum : int {
    IDC_SYS_LIST = 1026,
    IDC_SYS_DELETE = 1042,
    IDC_SYS_DELETE_ALL = 1043,
};
