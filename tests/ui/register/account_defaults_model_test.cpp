/*
 * Checks that applyAccountOptions adds its default flag bits to the bits the wizard already set,
 * keeps the chosen proxy type, sets the idle action and minutes, and builds sound paths under the
 * program folder.
 */
#include "ui/register/account_defaults_model.h"

#include <gtest/gtest.h>

#include "core/records.h"

TEST(AccountDefaultsModel, TurnsTheDefaultsOnAndKeepsTheWizardsProxy) {
    ZynOption options;
    options.flags = OPT_USE_PROXY | OPT_POPUP_MSG;
    options.proxyType = PROXY_HTTP;
    applyAccountOptions(options, "/opt/talvo/");
    EXPECT_EQ(options.flags, 0x2C2Fu | OPT_USE_PROXY | OPT_POPUP_MSG);
    EXPECT_EQ(options.proxyType, PROXY_HTTP);
    EXPECT_EQ(options.idleAction, STATUS_AWAY);
    EXPECT_EQ(options.idleMinutes, 10u);
    EXPECT_EQ(options.sounds[SOUND_FOLDER], "/opt/talvo/sound/folder.wav");  // one slash
}
