/*
 * Collects the message manager's numeric identifiers in one anonymous int enum: its menu bar and
 * dialog resources, its menu commands, its three panes, and the controls of the message view and
 * the find dialog.
 */
#pragma once

#include "platform/gui/menu_ids.h"

// The message manager's resources, commands and controls.
enum : int {
    IDR_MSGMGR = 500,
    IDD_MSG_VIEW = 485,
    IDD_MSG_SEARCH = 214,

    // Command numbers go through CommandToMenuId before they are bound as menu ids.
    ID_MSGMGR_IMPORT = 32802,
    ID_MSGMGR_BACKUP = 32803,
    ID_MSGMGR_EXPORT_TEXT = 32804,
    ID_MSGMGR_EXPORT_BAK = 32805,
    ID_MSGMGR_EXIT = 32808,
    ID_MSGMGR_FIND = 32809,
    ID_MSGMGR_DELETE = 32810,
    ID_MSGMGR_EXPORT_INFO = 32819,

    // The panes.
    IDC_MSG_TREE = 1,
    IDC_MSG_LIST = 2,
    IDC_MSG_VIEW = 3,

    // The message view (dialog 485).
    IDC_SENDER = 473,
    IDC_RECEIVER = 476,
    IDC_SENDER_FACE = 483,
    IDC_RECEIVER_FACE = 485,
    IDC_DATE = 1029,
    IDC_TIME = 1030,
    IDC_MSG_BOX = 1052,

    // The find dialog (dialog 214).
    IDC_FIND_TEXT = 1071,
    IDC_FIND_FRIEND = 1072,
    IDC_FIND_RECORDS = 1073,
    IDC_FIND_DETAILS = 1074,
    IDC_FIND_NOTES = 1075,
    IDC_FIND_START = 1076,
    IDC_FIND_RESULTS = 1077,
    IDC_FIND_RANGE = 1078,
};
