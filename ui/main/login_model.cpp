#include "ui/main/login_model.h"

#include "core/user_files.h"
#include "platform/resolver.h"
#include "platform/timed_resolve.h"

LoginModel::LoginModel(UserDir userDir, std::string defaultDomain)
    : userDir_(std::move(userDir)), defaultDomain_(std::move(defaultDomain)) {
    std::vector<QID> recorded;
    loadAccounts(recorded);
    // A blank line of the file reads as number 0, which names no account.
    for (const QID &qid : recorded) {
        if (!qid.isEmpty()) accounts_.push_back(qid.formatUin());
    }
}

std::optional<LoginFields> LoginModel::choose(const std::string &text) {
    uint32_t uin = leadingUin(text);
    // Number 0 would make and record a folder "0" that no server account matches.
    if (uin == 0) return {};
    setKey(uin);
    if (!loadAccount(uin)) return {};

    LoginFields fields;
    fields.invisible = options_.flags & OPT_LOGIN_INVISIBLE;
    fields.remember = options_.flags & OPT_SAVE_PASSWORD;
    fields.password = rememberedPassword_;
    return fields;
}

bool LoginModel::accept(const std::string &text, bool invisible, bool remember) {
    uint32_t uin = leadingUin(text);
    if (uin == 0) return false;
    // A typed number was never chosen: its own options take the boxes, not those of the
    // account chosen before it.
    if (uin != loadedUin_) loadAccount(uin);
    changedBoxes_.reset();
    LoginBoxes boxes{invisible, remember};
    if (optionsLoaded_ && boxes.applyTo(options_.flags) != options_.flags) changedBoxes_ = boxes;
    setKey(uin);
    addAccount(qid_);
    return true;
}

bool LoginModel::loadAccount(uint32_t uin) {
    loadedUin_ = uin;
    ZynOption loaded;
    ZynUser user;
    optionsLoaded_ = peekAccount(userDir_(QID(uin)), loaded, user);
    if (optionsLoaded_) {
        options_ = loaded;
        rememberedPassword_ = (loaded.flags & OPT_SAVE_PASSWORD) ? user.passwd : std::string();
    }
    return optionsLoaded_;
}

void LoginModel::setKey(uint32_t uin) {
    qid_.uin = uin;
    // Without an answer the domain stays as it was.
    if (auto address = resolveIPv4Within(defaultDomain_, kLookUpTimeout)) {
        qid_.domain = formatIPv4(*address);
    }
}
