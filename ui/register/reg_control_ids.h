#pragma once

// The controls of the registration wizard's pages by id, as the pages make them and
// tools and tests find them. Ids repeat between pages, never within one; the profile
// fields' ids are the shared ones (ui/widgets/profile_fields_model.h).

// Choosing a new number or an existing one.
enum : int {
    IDC_REG_NEW_NUMBER = 1044,
    IDC_REG_EXISTING_NUMBER = 1043,
    IDC_REG_UIN = 1000,
    IDC_REG_UIN_LABEL = 1064,
    IDC_REG_MODE_PASSWORD = 1002,
    IDC_REG_MODE_PASSWORD_LABEL = 1065,
};

// The password on the profile page.
enum : int {
    IDC_REG_PASSWORD = 1002,
    IDC_REG_CONFIRM = 1046,
};

// The network page.
enum : int {
    IDC_REG_SERVER_HOST = 1066,
    IDC_REG_SERVER_PORT = 1001,
};

// The last page.
enum : int {
    IDC_REG_FINISH_BOX = 1083,
    IDC_REG_FINISH_TEXT = 1082,
    IDC_REG_FINISH_FACE = 1105,
};
