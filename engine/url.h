// The rules for a URL from downloaded data or an answer before anything is done with it: which
// ones may be opened, which may be fetched, and how one appears in the log.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// "" when the URL may be opened in a browser, else why not: only http and https with a plain
// ASCII host (punycode is fine), no user-info part, no control, bidirectional-control, line or
// paragraph separator characters, and well-formed UTF-8.
std::string whyNotOpenable(std::string_view url);
bool isOpenableUrl(std::string_view url);

// An https URL with a host: the only kind any transfer fetches.
bool isHttpsUrl(std::string_view url);

// The URL with any "user:pass@" part taken out, for the log.
std::string withoutUserInfo(std::string_view url);

// A fetched URL as the HTTP log lines name it, the same in every build: the path alone. Hosts and
// endpoints are build settings, and queries carry registration ids; neither belongs in the log.
std::string loggablePath(std::string_view url);

}  // namespace sorvane
