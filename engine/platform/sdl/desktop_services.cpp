/*
 * Starts xdg-open as a separate process for a URL that passes whyNotOpenable(), and judges
 * connectivity by walking the machine's interface addresses without sending anything. The two
 * functions share no state.
 */
#include "engine/platform/sdl/desktop_services.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/url.h"

extern char** environ;

namespace sorvane {

// Returns without waiting for the child: a pid means it started, not that the page opened.
pid_t spawnUrlOpener(const std::string& url, std::string* why) {
  // Checked again here, where the URL leaves the game: the opener is another program.
  if (std::string refused = whyNotOpenable(url); !refused.empty()) {
    if (why) *why = std::move(refused);
    return -1;
  }
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so rc, not errno, goes to strerror.
  const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    if (why) *why = std::string("cannot start xdg-open: ") + std::strerror(rc);
    return -1;
  }
  return pid;
}

bool hasNetworkInterface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // An interface may be listed with a null address, so that is tested before the family is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family == AF_INET) {
      const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      const uint32_t ip = ntohl(a->sin_addr.s_addr);
      found = ip != 0 && (ip >> 16) != 0xA9FE;  // 169.254/16 is link-local
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      const uint8_t* b = a->sin6_addr.s6_addr;
      // The mask keeps the top two bits, so fe80 through febf are refused.
      found = !(b[0] == 0xfe && (b[1] & 0xc0) == 0x80);  // fe80::/10 is link-local
    }
  }
  freeifaddrs(list);
  return found;
}

}  // namespace sorvane
