#pragma once

// The controls of the main window and its dialogs by id, as the windows make them and
// tools and tests find them. Ids repeat between windows, never within one.

// The main window and its children.
enum : int {
    IDD_ZYN_DIALOG = 102,
    IDC_MAIN_MENU = 1000,
    IDC_CONTACT_LIST = 1001,
    IDC_SYSMSG = 1002,
    IDC_WEBSITE = 1020,
    IDC_SEARCH = 1034,
    IDC_STATUS = 1083,
    IDC_ABOUT = 1096,
};

// The login dialog; IDC_LOGIN_REGISTER is also its result that asks for the
// registration wizard.
enum : int {
    IDC_LOGIN_UIN = 1063,
    IDC_LOGIN_PASSWORD = 1002,
    IDC_LOGIN_REMEMBER = 1003,
    IDC_LOGIN_INVISIBLE = 1004,
    IDC_LOGIN_REGISTER = 1007,
};

// The password asked again.
enum : int {
    IDC_LOGIN_AGAIN_UIN = 1000,
    IDC_LOGIN_AGAIN_PASSWORD = 1002,
};

// The web page code.
enum : int {
    IDC_WEBCODE_HEIGHT = 1142,
    IDC_WEBCODE_FIRST_PICTURE = 1143,
    IDC_WEBCODE_SECOND_PICTURE = 1144,
    IDC_WEBCODE_CODE = 1145,
    IDC_WEBCODE_GET = 1146,
    IDC_WEBCODE_WIDTH = 1147,
    IDC_WEBCODE_COPY = 1148,
};
