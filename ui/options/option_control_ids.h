#pragma once

// The controls of the option sheet's pages by id, as the pages make them and tools and
// tests find them. Ids repeat between pages, never within one.

// The general page's hot key.
enum : int {
    IDC_OPT_USE_HOTKEY = 1260,
    IDC_OPT_DEFAULT_HOTKEY = 1066,
    IDC_OPT_CUSTOM_HOTKEY = 1052,
    IDC_OPT_HOTKEY = 1129,
};

// The network page.
enum : int {
    IDC_OPT_SERVER_HOST = 1066,
    IDC_OPT_SERVER_PORT = 1001,
    IDC_OPT_CONNECTION_TYPE = 1098,
};

// The reply page.
enum : int {
    IDC_OPT_AUTO_STATUS = 1229,
    IDC_OPT_AUTO_BACK = 1228,
    IDC_OPT_IDLE_MINUTES = 1088,
    IDC_OPT_IDLE_ACTION = 1193,
    IDC_OPT_AUTO_REPLY = 1083,
    IDC_OPT_AUTO_REPLY_LIST = 1191,
    IDC_OPT_AUTO_REPLY_TEXT = 1066,
    IDC_OPT_AUTO_REPLY_ADD = 1031,
    IDC_OPT_AUTO_REPLY_DELETE = 1042,
    IDC_OPT_QUICK_REPLY_LIST = 1192,
    IDC_OPT_QUICK_REPLY_TEXT = 1067,
    IDC_OPT_QUICK_REPLY_ADD = 1032,
    IDC_OPT_QUICK_REPLY_DELETE = 1043,
};

// The sound page.
enum : int {
    IDC_OPT_SOUND_ON = 1065,
    IDC_OPT_SOUND_OFF = 1051,
    IDC_OPT_SOUND_EVENT = 1061,
    IDC_OPT_SOUND_FILE = 1066,
    IDC_OPT_SOUND_BROWSE = 1314,
    IDC_OPT_SOUND_PLAY = 1316,
};

// The plug-in page.
enum : int {
    IDC_OPT_PLUGIN_LIST = 1097,
    IDC_OPT_PLUGIN_SETTINGS = 1095,
    IDC_OPT_PLUGIN_ABOUT = 1096,
};
