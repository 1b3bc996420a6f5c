/*
 * Shows a pulsing, app-modal progress dialog once a reader has waited a second, and drops it when
 * the reader ends; InstallReaderWait gives setChildWait the one static instance.
 */
#include "ui/app/reader_wait.h"

#include <wx/progdlg.h>

#include <memory>

#include "platform/child_process.h"
#include "ui/widgets/string_table.h"

namespace {

constexpr int kShowAfterMs = 1000;
constexpr int kCheckingText = 732;

class ReaderWaitDialog final : public ChildWait {
public:
    void waiting(int waitedMs) override {
        if (waitedMs < kShowAfterMs) return;
        // Made once, on the first report past a second; later reports only pulse it.
        if (!dialog_) {
            dialog_ = std::make_unique<wxProgressDialog>("Talvo", StringFromId(kCheckingText), 100,
                                                         nullptr, wxPD_APP_MODAL);
        }
        dialog_->Pulse();
    }
    void ended() override { dialog_.reset(); }

private:
    std::unique_ptr<wxProgressDialog> dialog_;
};

}  // namespace

ChildWait &ReaderWait() {
    static ReaderWaitDialog wait;
    return wait;
}

void InstallReaderWait() {
    setChildWait(&ReaderWait());
}
