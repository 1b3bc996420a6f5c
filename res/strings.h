#pragma once

#include <vector>

// The program's string table: the texts of message boxes, captions, labels and
// list entries, by resource number. The texts are UTF-8; where a text goes to a
// file or the wire it is converted to code page 936 there.

// The text of string `id`, or nullptr when the table has no such entry.
const char *talvoString(int id);

// Every id the table holds, in ascending order.
std::vector<int> talvoStringIds();

// The texts the windows ask for by name, by id (the same text serves wherever its name
// is used).
enum : int {
    IDS_REMOVE_FROM_FOLDER = 118,
    IDS_RENAME_CONTACT = 119,
    IDS_DELETE_FOLDER = 120,
    IDS_RENAME_FOLDER = 121,
    IDS_EMPTY_MSG = 122,
    IDS_UIN_COLUMN = 124,
    IDS_NICK_COLUMN = 125,
    IDS_PLACE_COLUMN = 126,
    IDS_RELAYED_NOTE = 127,
    IDS_NORMAL_MODE = 128,
    IDS_CHAT_MODE = 129,
    IDS_ONLINE_ONLY = 145,
    IDS_SHOW_EVERYONE = 146,
    IDS_RESEND_ASK = 147,
    IDS_SORRY = 148,
    IDS_TIMED_OUT = 150,
    IDS_SERVER_TIMED_OUT = 157,
    IDS_DATE = 159,
    IDS_TIME = 160,
    IDS_CONTENT = 161,
    IDS_CHOOSE_RECORD = 163,
    IDS_DELETE_SYS_MSGS_ASK = 164,
    IDS_WARNING = 165,
    IDS_QUICK_REPLY_SETTINGS = 166,
    IDS_SYSTEM_MSGS = 178,
    IDS_FIND_FRIENDS = 179,
    IDS_MAIN_MENU = 180,
    IDS_CHANGE_STATUS = 181,
    IDS_HOT_KEY_TAKEN = 198,
    IDS_USERS_ONLINE = 199,
    IDS_ERROR = 202,
    IDS_ABOUT = 208,
    IDS_MSGMGR_TITLE = 500,
    IDS_SENDER = 501,
    IDS_DELETE_ASK = 502,
    IDS_TEXT_FILTER = 503,
    IDS_CHOOSE_FONT = 504,
    IDS_CHOOSE_FONT_COLOUR = 505,
    IDS_PARTNER = 506,
    IDS_BACKUP_FILTER = 525,
    IDS_LOCATION = 526,
    IDS_MULTI_SEND = 530,
    IDS_NO_RECEIVER = 531,
    IDS_HOME_PAGE = 536,
    IDS_EVERYONE = 537,
    IDS_SERVER_COLUMN = 542,
    IDS_DESCRIPTION_COLUMN = 543,
    IDS_MEMBERS_COLUMN = 547,
    IDS_GROUP_NUMBER_COLUMN = 550,
    IDS_FIND_GROUP = 552,
    IDS_CREATE_GROUP = 553,
    IDS_GROUP_NAME_COLUMN = 554,
    IDS_GROUP_INFO = 556,
    IDS_MSG_TOO_LONG = 590,
    IDS_BACKUP_FAILED = 591,
    IDS_OWN_DATABASE = 595,
    IDS_WRITE_FAILED = 596,
    IDS_IMPORT_FAILED = 597,
    IDS_NOT_A_SOUND = 643,
    IDS_SEND_OFFLINE = 670,
    IDS_SOUND_FILE_MISSING = 671,
    IDS_SOUND_FILE_UNREADABLE = 672,
    IDS_NO_SOUND_DEVICE = 673,
    IDS_SOUND_FAILED = 674,
};
