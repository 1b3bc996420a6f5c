#pragma once

#include <netinet/in.h>

#include <string>

// The core never holds socket objects: it holds plain handles and hears about
// readiness through a SocketListener. Every call below and every listener call
// happens on the one thread that runs the event loop.

class SocketListener {
public:
    virtual void onSocketRead() = 0;
    virtual void onSocketConnect(bool ok) { (void)ok; }
    virtual void onSocketWrite() {}
    virtual void onSocketClose() {}

protected:
    ~SocketListener() = default;
};

enum class SocketType { Datagram, Stream };

// Called when a listening socket has a connection waiting; the link installs it.
using AcceptHandler = void (*)(int listenHandle, const std::string &sessionName);
void setAcceptHandler(AcceptHandler handler);

// A non-blocking socket bound to any local address and a system-chosen port,
// reporting read, connect and close. Returns -1 when it cannot be made.
int createSocket(SocketType type, SocketListener *listener);
// A listening stream socket (backlog 5) whose connections go to the accept handler. A
// connection the handler does not take is closed, also when the process has no
// descriptor left for it (one is kept in reserve for that).
int createListenSocket(const std::string &sessionName);
// Accepts the waiting connection into a new socket reporting read and close;
// -1 when the listening handle is not registered or nothing could be accepted.
int acceptSocket(int listenHandle, SocketListener *listener);
// Starts a non-blocking connect of a stream socket made by createSocket: 0 when it
// completed at once, 1 when onSocketConnect will tell how it ended, -1 when it
// failed at once (errno says why) or the handle is not registered. Stream sockets
// are connected through here rather than with ::connect, so that the layer knows
// to wait for the end of the connect.
int connectSocket(int handle, const sockaddr_in &address);
// Adds write readiness to a registered socket's events; nothing for other handles.
void enableWrite(int handle);
// Closes and forgets a registered socket; nothing for other handles. No event of
// it reaches its listener afterwards, even one already pending.
void closeSocket(int handle);
void closeAllSockets();
