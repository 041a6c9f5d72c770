#include "engine/url.h"

#include <cctype>
#include <cstdint>

namespace sorvane {

namespace {

// The length of the scheme and its "://" when it is http or https (any case), else 0.
size_t webSchemeLength(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (starts("https://")) return 8;
  if (starts("http://")) return 7;
  return 0;
}

// Where the authority (user-info, host, port) ends: the first "/", "?" or "#" after it.
std::string_view authorityAt(std::string_view url, size_t from) {
  std::string_view rest = url.substr(from);
  return rest.substr(0, rest.find_first_of("/?#"));
}

// Decodes the code point at s[i] and moves i past it; false on a malformed sequence.
bool nextCodePoint(std::string_view s, size_t& i, uint32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  size_t more = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xe0) == 0xc0) {
    more = 1, cp = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    more = 2, cp = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    more = 3, cp = lead & 0x07;
  } else {
    return false;
  }
  if (i + more >= s.size()) return false;
  for (size_t k = 1; k <= more; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xc0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3f);
  }
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
  if (cp < kLeast[more] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
  i += more + 1;
  return true;
}

// Characters that change how a URL reads without being seen: controls, spaces, the bidirectional
// embeddings and isolates, and the line and paragraph separators.
bool isHiddenOrControl(uint32_t cp) {
  return cp <= 0x20 || cp == 0x7f || (cp >= 0x80 && cp <= 0x9f) || (cp >= 0x202a && cp <= 0x202e) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string whyNotOpenable(std::string_view url) {
  const size_t scheme = webSchemeLength(url);
  if (scheme == 0) return "only http and https";
  for (size_t i = 0; i < url.size();) {
    uint32_t cp = 0;
    if (!nextCodePoint(url, i, cp)) return "not UTF-8";
    if (isHiddenOrControl(cp)) return "control or invisible characters";
  }
  const std::string_view authority = authorityAt(url, scheme);
  if (authority.find('@') != std::string_view::npos) return "a user name or password in it";
  const std::string_view host = authority.substr(0, authority.rfind(':'));
  if (host.empty()) return "no host";
  for (char c : authority)
    if (static_cast<unsigned char>(c) >= 0x80) return "a host that is not plain ASCII";
  return {};
}

bool isOpenableUrl(std::string_view url) {
  return whyNotOpenable(url).empty();
}

bool isHttpsUrl(std::string_view url) {
  return webSchemeLength(url) == 8 && !authorityAt(url, 8).empty();
}

std::string withoutUserInfo(std::string_view url) {
  const size_t from = url.find("://");
  if (from == std::string_view::npos) return std::string(url);
  const std::string_view authority = authorityAt(url, from + 3);
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, from + 3)) + std::string(url.substr(from + 3 + at + 1));
}

std::string loggablePath(std::string_view url) {
  const std::string_view path = url.substr(0, url.find_first_of("?#"));
  const size_t scheme = path.find("://");
  if (scheme == std::string_view::npos) return std::string(path);
  const size_t slash = path.find('/', scheme + 3);
  return slash == std::string_view::npos ? "/" : std::string(path.substr(slash));
}

}  // namespace sorvane
