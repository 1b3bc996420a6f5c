#pragma once

#include <memory>

#include "core/plugin_abi.h"

class TcpSession;
class TcpSessionListener;

// The peer sessions as service plug-ins see them, and their listeners as the sessions see
// them.

// The handle of a session for the plug-in interface; its program field is the session.
TalvoSession pluginSessionView(TcpSession &session);
// A session listener that forwards to the plug-in's; the session keeps it. None for none.
std::unique_ptr<TcpSessionListener> wrapPluginListener(TalvoSessionListener *listener);
