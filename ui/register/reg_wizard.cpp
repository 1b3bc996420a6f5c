/*
 * Builds the registration wizard's six pages over a RegWizardModel and acts as that model's
 * RegServer. Each request becomes a call on the link's UDP session, and the wizard keeps the
 * sequence number the call returns. The pages share the model, profile and network records through
 * the wizard. getData passes them to copyRegData once the model reports done. RunRegWizard runs
 * the wizard modally with the finish page as sign-in owner, then copies the result into the link.
 */
#include "ui/register/reg_wizard.h"

#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/text_codec.h"
#include "ui/app/link_bridge.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_network_dlg.h"
#include "ui/register/reg_profile_pages.h"

// The model's button masks go to SetWizardButtons unchanged, so each must equal the sheet's own
// code.
static_assert(int{REG_BACK} == int{PSWIZB_BACK} && int{REG_NEXT} == int{PSWIZB_NEXT} &&
              int{REG_FINISH} == int{PSWIZB_FINISH} &&
              int{REG_DISABLEDFINISH} == int{PSWIZB_DISABLEDFINISH});

namespace {

constexpr int kWizardId = 5005;
constexpr int kWelcomeText = 144;
const wxSize kPageSize(470, 330);

}  // namespace

CRegWizard::CRegWizard(wxWindow *parent, ZynLink &link)
    : WizardSheet(parent, kWizardId, kPageSize),
      ZynWindow(WINDOW_REG_WIZARD, nullptr),
      link_(link),
      model_(*this) {
    if (theApp) SetIcons(theApp->mainIcons);
    // Any register mode other than REG_MODE_EXISTING starts as a new number. The number and
    // password come from the own record, so an existing-number login starts with them filled in.
    model_.mode = link.registerMode == REG_MODE_EXISTING ? REG_MODE_EXISTING : REG_MODE_NEW;
    model_.uin = link.myInfo.qid.uin;
    model_.password = link.myInfo.passwd;
    profile_.description = textToGbk(StringFromId(kWelcomeText));
    AddPage(new CRegModeDlg(*this));
    AddPage(new CRegBasicDlg(*this));
    AddPage(new CRegCommDlg(*this));
    AddPage(new CRegMiscDlg(*this));
    AddPage(new CRegNetworkDlg(*this));
    // Kept so that time-outs and server answers can be sent straight to the Finish page.
    finish_ = new CRegFinishDlg(*this);
    AddPage(finish_);
}

void CRegWizard::getData(ZynUser &user, ZynOption *options) const {
    copyRegData(model_.mode, model_.qid(), model_.uin, model_.password, model_.domain(), profile_,
                network_, user, options);
}

void CRegWizard::onSendError(uint32_t seq) {
    finish_->onTimeout(seq);
}

void CRegWizard::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

void CRegWizard::ShowButtons() {
    SetWizardButtons(model_.buttons());
    EnableCancel(model_.cancelEnabled());
}

uint32_t CRegWizard::registerNewUin() {
    seq = link_.udpSession->registerNewUin(link_.myInfo);
    return seq;
}

// The session's login is given only the password, so the number has to go into the own record
// first.
uint32_t CRegWizard::login(uint32_t uin, const std::string &password) {
    link_.myInfo.qid = QID(uin);
    seq = link_.udpSession->login(password, STATUS_OFFLINE);
    return seq;
}

uint32_t CRegWizard::getContactList() {
    seq = link_.udpSession->getContactList();
    return seq;
}

uint32_t CRegWizard::getRemoteContactList() {
    seq = link_.udpSession->getRemoteContactList();
    return seq;
}

void CRegWizard::logout() {
    link_.udpSession->logout();
}

RegisterHost::WizardOutcome RunRegWizard(wxWindow *parent, ZynLink &link, LinkBridge &bridge) {
    CRegWizard wizard(parent, link);
    {
        // The hand-over lives only for the modal run and ends before the outcome is read.
        SignInHandOver handOver(bridge, wizard.finishPage());
        wizard.RunModal();
    }
    RegisterHost::WizardOutcome outcome;
    outcome.done = wizard.done();
    outcome.mode = wizard.mode();
    if (outcome.done) {
        wizard.getData(link.myInfo, &link.options);
        outcome.downloaded = wizard.finishPage().downloaded();
    }
    return outcome;
}
