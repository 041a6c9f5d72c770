// Desktop stand-ins for the phone's services, with no shell anywhere: opening a web page with the
// desktop's opener, and internet reachability judged from the network interfaces.
#pragma once

#include <sys/types.h>
#include <string>

namespace sorvane {

// Starts xdg-open with the URL as its one argument when engine/url.h's rules allow it; the
// child's pid, or -1 with the reason.
pid_t spawnUrlOpener(const std::string& url, std::string* why);

// True when some interface is up, is not a loopback, and has an IPv4 or IPv6 address that is not
// link-local (a cable or Wi-Fi with an address; no guarantee that the far end answers).
bool hasNetworkInterface();

}  // namespace sorvane
