/*
 * Turns the string-table ids listed in AccountDefaults into code page 936 texts. It writes the two
 * reply lists to their files and returns the folder names.
 */
#include "ui/register/account_defaults.h"

#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/register/account_defaults_model.h"

namespace {

// Gives one converted text per id, in array order.
template <size_t N>
std::vector<std::string> textsOf(const int (&ids)[N]) {
    std::vector<std::string> texts;
    for (int id : ids) texts.push_back(textToGbk(StringFromId(id)));
    return texts;
}

}  // namespace

void SaveDefaultReplies() {
    saveQuickReplies(textsOf(AccountDefaults::kQuickReplies));
    saveAutoReplies(textsOf(AccountDefaults::kAutoReplies));
}

std::vector<std::string> DefaultFolderNames() {
    return textsOf(AccountDefaults::kFolderNames);
}
