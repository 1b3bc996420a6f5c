#pragma once

// The controls of the contact windows by id, as the windows make them and tools and
// tests find them. Ids repeat between windows, never within one.

// The user's number and nick atop the contact windows.
enum : int {
    IDC_USER_NUMBER = 1000,
    IDC_USER_NICK = 1007,
};

// A system message.
enum : int {
    IDC_SYSMSG_BODY = 1004,
    IDC_SYSMSG_SEND_REQUEST = 1042,
    IDC_SYSMSG_REQUEST_FRAME = 1047,
    IDC_SYSMSG_NOTE = 1066,
    IDC_SYSMSG_ADD = 1084,
    IDC_SYSMSG_REFUSE = 1097,
    IDC_SYSMSG_ACCEPT = 1098,
    IDC_SYSMSG_FACE = 1105,
};

// A session request to or from a contact.
enum : int {
    IDC_REQUEST_NOTE = 301,
    IDC_REQUEST_FACE = 1006,
    IDC_REQUEST_STATUS = 1010,
};

// Deleting a friend.
enum : int {
    IDC_DELFRIEND_BODY = 1004,
    IDC_DELFRIEND_FACE = 1105,
    IDC_DELFRIEND_DELETE = 1199,
};

// The detail sheets and the authorisation page.
enum : int {
    IDC_DETAIL_MODIFY = 1042,
    IDC_DETAIL_CLOSE = 2,
    IDC_AUTH_CHANGE = 1078,
    IDC_AUTH_OLD = 1031,
    IDC_AUTH_NEW = 1002,
    IDC_AUTH_CONFIRM = 1046,
    IDC_AUTH_ANYONE = 1065,
    IDC_AUTH_VERIFY = 1068,
    IDC_AUTH_NOBODY = 1069,
};

// The custom page of the detail sheets.
enum : int {
    IDC_CUSTOM_ITEMS = 1313,
    IDC_CUSTOM_GREETING = 1092,
    IDC_CUSTOM_OWN_SOUNDS = 1327,
    IDC_CUSTOM_SOUND_EVENT = 1317,
    IDC_CUSTOM_SOUND_FILE = 1066,
    IDC_CUSTOM_BROWSE = 1314,
    IDC_CUSTOM_PLAY = 1316,
    IDC_CUSTOM_SAVE = 1060,
};

// The search wizard's pages.
enum : int {
    IDC_SEARCH_ONLINE = 1065,
    IDC_SEARCH_UIN = 1069,
    IDC_SEARCH_CUSTOM = 1067,
    IDC_SEARCH_REMOTE = 1068,
    IDC_SEARCH_ONLINE_COUNT = 1123,
    IDC_SEARCH_UIN_TEXT = 1000,
    IDC_SEARCH_NICK = 1007,
    IDC_SEARCH_EMAIL = 1028,
    IDC_SEARCH_SERVERS = 1114,
    IDC_SEARCH_STATUS = 1083,
};

// The search results.
enum : int {
    IDC_RESULT_LIST = 1030,
    IDC_RESULT_PREVIOUS = 1046,
    IDC_RESULT_NEXT = 1045,
    IDC_RESULT_DETAILS = 1042,
    IDC_RESULT_ALL = 1047,
};

// Adding the user found.
enum : int {
    IDC_ADD_FACE = 1105,
    IDC_ADD_UIN = 1000,
    IDC_ADD_NICK = 1007,
    IDC_ADD_LOCATION = 1025,
    IDC_ADD_MESSAGE = 1082,
    IDC_ADD_NOTE = 1066,
    IDC_ADD_SEND = 1042,
};
