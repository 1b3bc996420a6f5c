#include "ui/contacts/contact_commands_model.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/records.h"

namespace {

constexpr auto N = ContactAction::Nothing;
constexpr auto A = ContactAction::AddFriend;
constexpr auto D = ContactAction::DeleteFriend;
constexpr auto L = ContactAction::Local;
constexpr std::optional<uint32_t> kSame;

struct DragCase {
    int from, to;
    ContactAction action;
    int toFolder;
    std::optional<uint32_t> kind;
    bool closes, deletesRecord, savesLayout;
};

// Folders 0 friends, 1 web visitors, 2 groups, 3 strangers, 4 blacklist. The user's own
// folders (5 up) are left out: none is made by any menu, and with six folders the list
// would take folder 3 for the groups folder.
constexpr DragCase kDrags[] = {
    // Out of the friends: strangers and the blacklist go through the server.
    {0, 1, N, -1, kSame, false, false, false},
    {0, 2, N, -1, kSame, false, false, false},
    {0, 3, D, 3, CONTACT_STRANGER, false, true, true},
    {0, 4, D, 4, CONTACT_BLACKLIST, true, false, true},
    // Web visitors stay.
    {1, 0, N, -1, kSame, false, false, false},
    {1, 2, N, -1, kSame, false, false, false},
    {1, 3, N, -1, kSame, false, false, false},
    {1, 4, N, -1, kSame, false, false, false},
    // Strangers: to the friends by the server's leave, keeping the kind meanwhile.
    {3, 0, A, 0, kSame, false, false, false},
    {3, 1, N, -1, kSame, false, false, false},
    {3, 2, N, -1, kSame, false, false, false},
    {3, 4, L, 4, CONTACT_BLACKLIST, false, false, true},
    // The blacklist likewise.
    {4, 0, A, 0, kSame, false, false, false},
    {4, 1, N, -1, kSame, false, false, false},
    {4, 2, N, -1, kSame, false, false, false},
    {4, 3, L, 3, CONTACT_STRANGER, false, false, true},
};

TEST(ContactCommandsModel, DraggingBetweenTheFixedFolders) {
    for (const DragCase &drag : kDrags) {
        SCOPED_TRACE(testing::Message() << drag.from << " -> " << drag.to);
        const ContactOutcome outcome = contactDragOutcome(drag.from, drag.to);
        EXPECT_EQ(outcome.action, drag.action);
        if (drag.action == N) {
            EXPECT_EQ(outcome, ContactOutcome{});
            continue;
        }
        EXPECT_EQ(outcome.toFolder, drag.toFolder);
        EXPECT_EQ(outcome.kind, drag.kind);
        EXPECT_EQ(outcome.closesContact, drag.closes);
        EXPECT_EQ(outcome.deletesRecord, drag.deletesRecord);
        EXPECT_EQ(outcome.savesLayout, drag.savesLayout);
    }
}

TEST(ContactCommandsModel, DeletingAContactGoesThroughTheServerOnlyForFriendsAndVisitors) {
    for (int folder : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(folder);
        const ContactOutcome outcome = contactDeleteOutcome(folder);
        EXPECT_EQ(outcome.action, folder < 3 ? D : L);
        // Gone in every way: from the list, the link, the store and its sessions.
        EXPECT_EQ(outcome.toFolder, -1);
        EXPECT_EQ(outcome.kind, kSame);
        EXPECT_TRUE(outcome.closesContact);
        EXPECT_TRUE(outcome.deletesRecord);
        EXPECT_TRUE(outcome.savesLayout);
    }
}

TEST(ContactCommandsModel, OnlyEmptyFoldersOfTheUsersOwnCanBeDeleted) {
    for (int folder = 0; folder < kFixedFolders; ++folder) {
        EXPECT_EQ(folderDeletion(folder, 0), FolderDeletion::Fixed) << folder;
        EXPECT_EQ(folderDeletion(folder, 3), FolderDeletion::Fixed) << folder;
    }
    EXPECT_EQ(folderDeletion(5, 0), FolderDeletion::Remove);
    EXPECT_EQ(folderDeletion(6, 1), FolderDeletion::NotEmpty);
}

}  // namespace
