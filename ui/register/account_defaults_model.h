#pragma once

#include <string>

class ZynOption;

// The defaults of an account just registered or set up on this computer (new and
// existing numbers alike), as string-table ids where they are texts.
struct AccountDefaults {
    // quickreply.txt: "哦", "好了,好了,我知道了", "是吗?", "不会是真的吧?".
    static constexpr int kQuickReplies[] = {172, 173, 174, 175};
    // autoreply.txt: at work, busy, gone to eat.
    static constexpr int kAutoReplies[] = {169, 170, 171};
    // The five fixed folders: friends, web visitors, groups, strangers, blacklist.
    static constexpr int kFolderNames[] = {104, 109, 551, 105, 106};
};

// The new account's options: the program's sounds, the default flags turned on with
// every other flag kept (the proxy the wizard was set to stays in use), away after 10
// idle minutes. programDir ends with '/'.
void applyAccountOptions(ZynOption &options, const std::string &programDir);
