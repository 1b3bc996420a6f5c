#pragma once

// The controls of the group windows by id, as the windows make them and tools and
// tests find them. Ids repeat between windows, never within one.

// The group type page of both wizards.
enum : int {
    IDC_GROUP_TYPE_LIST = 1136,
    IDC_GROUP_BUSY_FACE = 1105,
    IDC_GROUP_STATUS = 1083,
};

// Creating a group.
enum : int {
    IDC_GROUP_NAME = 1137,
    IDC_GROUP_PASSWORD = 1002,
};

// Finding a group.
enum : int {
    IDC_GROUP_SHOW_LIST = 1123,
    IDC_GROUP_BY_NUMBER = 1130,
    IDC_GROUP_NUMBER = 1131,
    IDC_GROUP_RESULTS = 1030,
    IDC_GROUP_REFRESH = 1133,
    IDC_GROUP_ENTER_PASSWORD = 1002,
};

// A group's information sheet.
enum : int {
    IDC_GROUP_INFO_NUMBER = 1131,
    IDC_GROUP_INFO_NAME = 1137,
    IDC_GROUP_MEMBERS = 1125,
    IDC_GROUP_MSG_PROMPT = 1140,
    IDC_GROUP_MSG_POPUP = 1074,
    IDC_GROUP_MSG_BLOCK = 1075,
    IDC_GROUP_MSG_CHANGE = 1060,
};

// A group's chat window.
enum : int {
    IDC_GROUP_INFO = 1128,
    IDC_GROUP_TRANSCRIPT = 1049,
    IDC_GROUP_INPUT = 1052,
    IDC_GROUP_SEND = 1029,
};
