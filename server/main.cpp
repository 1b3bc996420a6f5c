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

#include "core/proxy.h"
#include "platform/event_timer.h"
#include "server/account_store.h"
#include "server/fault_injector.h"
#include "server/http_tunnel.h"
#include "server/server_options.h"
#include "server/server_socket.h"
#include "server/test_server.h"

// Exits with 2 for bad options, 1 when the store, group types, event loop, UDP socket or an
// asked-for tunnel port cannot be set up, and otherwise with what the event loop returns.
int main(int argc, char **argv) {
    ServerOptions options;
    std::string error;
    // The options start after the program name.
    if (!parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "talvo-server: " << error << "\n" << kServerUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kServerUsage;
        return 0;
    }

    std::unique_ptr<AccountStore> accounts;
    // No data folder means accounts live only in memory; otherwise open gives null and a reason
    // when the folder cannot be used.
    if (options.dataFolder.empty()) {
        accounts = std::make_unique<AccountStore>();
    } else if (!(accounts = AccountStore::open(options.dataFolder, error))) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    }

    ServerConfig config;
    config.domain = options.domain;
    config.maxRegistrationsPerSecond = options.maxRegistrationsPerSecond;
    config.maxSessionsNotLoggedIn = options.maxSessionsNotLoggedIn;
    config.otherServers = options.otherServers;
    // A group types file that is named but fails to load stops the server instead of falling back
    // to the defaults.
    config.groupTypes = defaultGroupTypes();
    if (!options.groupTypesFile.empty() &&
        !loadGroupTypes(options.groupTypesFile, config.groupTypes, error)) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    }

    // Lives to the end of main; declared before the loop, sockets and timer, it is destroyed after
    // them.
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::cerr << "talvo-server: the event loop could not be started\n";
        return 1;
    }
    // SetActiveTarget hands back the previous log target, which is deleted here; from now on logs
    // go to stderr.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The console traits build the loop, which is made the active one before the sockets and timer
    // are created, and which Run drives at the end.
    std::unique_ptr<wxEventLoopBase> loop(
        wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());

    // One injector serves the UDP socket and the tunnel, so both ways in see loss and duplication
    // drawn from the same seed.
    FaultInjector faults(options.loss, options.dup, options.seed);
    ServerSocket socket(faults);
    if (!socket.open(options.port, error, options.listenAddress)) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    }
    // The HTTP tunnel's side: the client always asks its proxy for port 443. A server
    // on a free UDP port takes a free TCP port too, and one that cannot have 443 (not
    // root, or taken) runs without the tunnel unless the port was asked for.
    HttpTunnel tunnel(faults, socket);
    const bool httpPortGiven = options.httpPort >= 0;
    // For example: --http-port 8443 gives 8443; no HTTP port with UDP port 0 gives 0, a free port;
    // no HTTP port with UDP port 4000 gives HttpProxy::kTunnelPort.
    const uint16_t httpPort = static_cast<uint16_t>(httpPortGiven       ? options.httpPort
                                                    : options.port == 0 ? 0
                                                                        : HttpProxy::kTunnelPort);
    if (tunnel.open(httpPort, error, options.listenAddress)) {
        std::printf("talvo-server HTTP tunnel on TCP port %u\n", tunnel.port());
    } else if (httpPortGiven) {
        std::cerr << "talvo-server: " << error << "\n";
        return 1;
    } else {
        std::cerr << "talvo-server: " << error << "; running without the HTTP tunnel\n";
    }
    // The server sends through the tunnel, which routes each datagram to a tunnel connection of
    // that address or else to the UDP socket.
    TestServer server(*accounts, tunnel, systemClock(), options.verbose, std::move(config));
    // One receiver for both ways in, so a session is handled the same however its datagrams
    // arrive.
    const auto receive = [&](const uint8_t *data, size_t length, const sockaddr_in &from) {
        server.onDatagram(data, length, from);
    };
    socket.setReceiver(receive);
    tunnel.setReceiver(receive);
    EventTimer ticks([&] {
        server.tick();
        tunnel.tick();
    });
    ticks.start(1000);

    // The flush matters when stdout is a pipe, where it is fully buffered: a reader sees the port
    // before the loop blocks.
    std::printf("talvo-server listening on UDP port %u (%zu accounts%s)\n", socket.port(),
                accounts->size(), options.dataFolder.empty() ? ", in memory" : "");
    std::fflush(stdout);
    return loop->Run();
}
