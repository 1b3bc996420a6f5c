#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"

class ZynContact;
class ZynLink;
class ZynMsg;
class wxWindow;

// A folder of the contact list as other windows read it: its name (code page 936) and its
// contacts in their order; the groups folder lists none, its items are no contacts.
struct ContactFolder {
    std::string name;
    std::vector<const ZynContact *> contacts;
};

// What the other windows ask of the main window. The main window implements it and
// installs itself when it is made; windows reach it through mainWindow() instead of
// knowing the main window's class, and tests install a fake.
class MainWindow {
public:
    // The link the main window owns.
    virtual ZynLink &GetLink() = 0;
    // The window to own dialogs and message boxes.
    virtual wxWindow *GetWindow() = 0;
    // Puts the user into contact-list folder 0 to 4 (a stored contact moves there);
    // the contact, or nullptr when it could not be added.
    virtual ZynContact *AddContact(const QID &qid, int folder) = 0;
    // The first pending message of qid (nullptr: the first pending message if it is a
    // system message), taken out of the queue and handed over; nullptr when none.
    virtual std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid) = 0;
    // A message taken with TakePendingMsg that no window could take goes back first in
    // the queue (behind the system messages), flashing and jumping again, so the user
    // can still open it.
    virtual void PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) = 0;
    // Runs the options sheet on page 0 (general) or 1 (replies); on OK the options are
    // saved and applied.
    virtual void ShowOptionDlg(int page) = 0;
    // The contact list's folders in their order. The contacts are the link's: they live
    // until the user is unloaded or they are deleted.
    virtual std::vector<ContactFolder> GetContactFolders() const = 0;

protected:
    ~MainWindow() = default;
};

// The installed main window; null before one is made and after it has gone.
MainWindow *mainWindow();
// Not owned; nullptr when the main window goes.
void setMainWindow(MainWindow *window);
