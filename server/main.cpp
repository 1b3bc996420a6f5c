// talvo-server: a small server of the client-server protocol, for the tests and for
// trying the client. Runs until killed.

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "platform/event_timer.h"
#include "server/account_store.h"
#include "server/fault_injector.h"
#include "server/server_options.h"
#include "server/server_socket.h"
#include "server/test_server.h"

int main(int argc, char **argv) {
    ServerOptions options;
    std::string error;
    if (!parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "talvo-server: " << error << "\n" << kServerUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kServerUsage;
        return 0;
    }

    std::unique_ptr<AccountStore> accounts;
    if (options.dataFolder.empty()) {
        accounts = std::make_unique<AccountStore>();
    } else if (!(accounts = AccountStore::open(options.dataFolder, error))) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    }

    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::cerr << "talvo-server: the event loop could not be started\n";
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());

    FaultInjector faults(options.loss, options.dup, options.seed);
    ServerSocket socket(faults);
    if (!socket.open(options.port, error)) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    }
    TestServer server(*accounts, socket, systemClock(), options.verbose);
    socket.setReceiver([&](const uint8_t *data, size_t length, const sockaddr_in &from) {
        server.onDatagram(data, length, from);
    });
    EventTimer ticks([&] { server.tick(); });
    ticks.start(1000);

    std::printf("talvo-server listening on UDP port %u (%zu accounts%s)\n", socket.port(),
                accounts->size(), options.dataFolder.empty() ? ", in memory" : "");
    std::fflush(stdout);
    return loop->Run();
}
