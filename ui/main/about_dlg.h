#pragma once

#include "ui/widgets/my_dlg.h"

// The program's name and version. Modal.
class CAboutDlg : public CMyDlg {
public:
    CAboutDlg();
};

void RunAboutDlg();
