/*
 * Turns the command-line words after the program name into a ServerOptions, reading them left to
 * right. Every option except the flags consumes the following word as its value. Options not given
 * keep the defaults in the struct. A repeated option overrides the earlier one, except --server,
 * which appends. Parsing stops at the first bad word, and options already applied to the struct
 * before it stay set.
 */
#include "server/server_options.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>

// The help text. The defaults it names are kept by the ServerOptions and ServerConfig
// initialisers, not by this string.
const char *const kServerUsage =
    "usage: talvo-server [--port N] [--http-port N] [--listen ADDRESS] [--data FOLDER] [--loss P]\n"
    "       [--dup P] [--seed N] [--domain NAME] [--server DOMAIN=TEXT]... [--group-types FILE]\n"
    "       [--max-registrations N] [--max-waiting-sessions N] [--verbose]\n"
    "  --port N       UDP port to listen on (default 8000; 0 picks a free one)\n"
    "  --http-port N  TCP port of the HTTP tunnel (default 443, where it can be had;\n"
    "                 a free one with --port 0)\n"
    "  --listen ADDRESS  the IPv4 address to listen on (default 127.0.0.1;\n"
    "                 0.0.0.0 for every address)\n"
    "  --data FOLDER  keep accounts, contact lists, waiting messages and groups in\n"
    "                 FOLDER (default: in memory only)\n"
    "  --loss P       drop each datagram, in and out, with probability P (0 to 1)\n"
    "  --dup P        send or handle each datagram twice with probability P (0 to 1)\n"
    "  --seed N       seed of the loss and duplication draws (default 1)\n"
    "  --domain NAME  this server's domain in the server list (default: none)\n"
    "  --server DOMAIN=TEXT  another server for the server list (up to 8)\n"
    "  --group-types FILE  group types, one a line: plug-in name, tab, display name,\n"
    "                 optionally tab and the most members (default: one chat room);\n"
    "                 in UTF-8, or else in GBK (code page 936)\n"
    "  --max-registrations N  new accounts made in one second (default 100); the\n"
    "                 rest are refused with number 0\n"
    "  --max-waiting-sessions N  sessions not logged in kept at once (default 4096);\n"
    "                 past it the oldest goes\n"
    "  --verbose      print one line per request handled\n";

namespace {

// A domain a client can still make a key of; the server list fits one packet.
constexpr size_t kMaxDomain = 116;
// The most bytes the text after "=" in --server may have.
constexpr size_t kMaxDescription = 200;
// The most --server entries; a ninth one is refused.
constexpr size_t kMaxOtherServers = 8;

// The digits-only check runs before strtoul, because strtoul alone would accept a sign, leading
// spaces or "-1", which wraps to a huge value. errno catches values beyond unsigned long. The
// result must also not exceed max, so "65536" against 65535 fails.
bool parseUnsigned(const std::string &text, unsigned long max, unsigned long &value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtoul(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value <= max;
}

// strtod skips leading whitespace and accepts forms such as "1e-1", so " 0.5" passes. "nan" fails
// because both comparisons with NaN are false.
bool parseProbability(const std::string &text, double &value) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && value >= 0 && value <= 1;
}

}  // namespace

bool parseServerOptions(const std::vector<std::string> &args, ServerOptions &options,
                        std::string &error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &name = args[i];
        // The flags that take no value are handled before the value check below.
        if (name == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // A name that passes this check and matches no branch below reaches the last else, where
        // it is parsed as a probability for loss if it is --loss and for dup otherwise.
        if (name != "--port" && name != "--http-port" && name != "--data" && name != "--loss" &&
            name != "--dup" && name != "--seed" && name != "--domain" && name != "--server" &&
            name != "--group-types" && name != "--listen" && name != "--max-registrations" &&
            name != "--max-waiting-sessions") {
            error = "unknown option " + name;
            return false;
        }
        // This catches a value-taking option given as the last word.
        if (i + 1 == args.size()) {
            error = name + " needs a value";
            return false;
        }
        // ++i consumes the value whatever it looks like, so "--data --verbose" takes "--verbose"
        // as the folder.
        const std::string &value = args[++i];
        unsigned long number = 0;
        if (name == "--port") {
            if (!parseUnsigned(value, 65535, number)) {
                error = "--port takes a port number from 0 to 65535, not " + value;
                return false;
            }
            options.port = static_cast<uint16_t>(number);
        } else if (name == "--http-port") {
            if (!parseUnsigned(value, 65535, number)) {
                error = "--http-port takes a port number from 0 to 65535, not " + value;
                return false;
            }
            // httpPort is an int so that the default -1 stays apart from any real port, including
            // an explicit 0.
            options.httpPort = static_cast<int>(number);
        } else if (name == "--listen") {
            in_addr address{};
            if (inet_pton(AF_INET, value.c_str(), &address) != 1) {
                error = "--listen takes an IPv4 address such as 127.0.0.1, not " + value;
                return false;
            }
            options.listenAddress = ntohl(address.s_addr);
        } else if (name == "--max-registrations") {
            if (!parseUnsigned(value, 1000000, number)) {
                error = "--max-registrations takes a number from 0 to 1000000, not " + value;
                return false;
            }
            options.maxRegistrationsPerSecond = static_cast<unsigned>(number);
        } else if (name == "--max-waiting-sessions") {
            // parseUnsigned allows 0, so 0 is refused here; zero waiting sessions would make the
            // limit meaningless.
            if (!parseUnsigned(value, 1000000, number) || number == 0) {
                error = "--max-waiting-sessions takes a number from 1 to 1000000, not " + value;
                return false;
            }
            options.maxSessionsNotLoggedIn = number;
        } else if (name == "--data") {
            if (value.empty()) {
                error = "--data needs a folder";
                return false;
            }
            options.dataFolder = value;
        } else if (name == "--seed") {
            // Where unsigned long is 32 bits, a larger number sets ERANGE in strtoul and is
            // refused there.
            if (!parseUnsigned(value, 0xFFFFFFFFul, number)) {
                error = "--seed takes a number from 0 to 4294967295, not " + value;
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
        } else if (name == "--domain") {
            // Only the length is checked; an empty value is accepted and leaves the domain empty.
            if (value.size() > kMaxDomain) {
                error = "--domain takes at most " + std::to_string(kMaxDomain) + " bytes";
                return false;
            }
            options.domain = value;
        } else if (name == "--server") {
            size_t equals = value.find('=');
            // An "=" at index 0 means an empty domain and is refused; an empty description, as in
            // "x=", is allowed. value.size() - equals - 1 is the description length: for "x=Main",
            // equals is 1 and the length is 4.
            if (equals == 0 || equals == std::string::npos || equals > kMaxDomain ||
                value.size() - equals - 1 > kMaxDescription) {
                error = "--server takes DOMAIN=TEXT (at most " + std::to_string(kMaxDomain) +
                        " and " + std::to_string(kMaxDescription) + " bytes), not " + value;
                return false;
            }
            if (options.otherServers.size() == kMaxOtherServers) {
                error = "--server given more than " + std::to_string(kMaxOtherServers) + " times";
                return false;
            }
            // The split is at the first "=", so the description may itself contain "=".
            options.otherServers.push_back({value.substr(0, equals), value.substr(equals + 1)});
        } else if (name == "--group-types") {
            if (value.empty()) {
                error = "--group-types needs a file";
                return false;
            }
            options.groupTypesFile = value;
        } else if (!parseProbability(value, name == "--loss" ? options.loss : options.dup)) {
            error = name + " takes a probability from 0 to 1, not " + value;
            return false;
        }
    }
    return true;
}
