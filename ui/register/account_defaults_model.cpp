/*
 * Applies the account defaults to the options while keeping every flag already set.
 */
#include "ui/register/account_defaults_model.h"

#include "core/records.h"

void applyAccountOptions(ZynOption &options, const std::string &programDir) {
    // Saved here and ORed back afterwards, so flags set earlier survive setAccountDefaults.
    const uint32_t kept = options.flags;
    std::string folder = programDir;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    options.setAccountDefaults(folder);
    options.flags |= kept;
}
