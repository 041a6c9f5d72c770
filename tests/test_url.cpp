// Which URLs from downloaded data may be opened or fetched, and how one appears in the log.
#include "engine/url.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(Url, OnlyPlainWebAddressesMayBeOpened) {
  const struct {
    const char* url;
    const char* why;  // "" when it may be opened
  } cases[] = {
      {"https://example.com/privacy", ""},
      {"HTTP://example.com", ""},
      {"https://example.com:8443/a?b=c#d", ""},
      {"https://xn--80ak6aa92e.com/", ""},    // a punycode host
      {"https://example.com/caf\u00e9", ""},  // non-ASCII in the path is only text
      {"https://[::1]:8080/", ""},
      {"http://", "no host"},
      {"https:///path", "no host"},
      {"https://:443/", "no host"},
      {"file:///etc/passwd", "only http and https"},
      {"javascript:alert(1)", "only http and https"},
      {"--help", "only http and https"},
      {"", "only http and https"},
      {"https://user:pass@example.com/", "a user name or password in it"},
      {"https://user@example.com/", "a user name or password in it"},
      {"https://example.com@evil.test/", "a user name or password in it"},
      {"https://\u0435xample.com/", "a host that is not plain ASCII"},  // Cyrillic "e"
      {"https://example.com/a b", "control or invisible characters"},
      {"https://example.com/\n--help", "control or invisible characters"},
      {"https://example.com/\r", "control or invisible characters"},
      {"https://example.com/\x1b[2J", "control or invisible characters"},
      {"https://example.com/\x7f", "control or invisible characters"},
      {"https://example.com/\u0085", "control or invisible characters"},
      {"https://example.com/\u2028", "control or invisible characters"},
      {"https://example.com/\u2029", "control or invisible characters"},
      {"https://example.com/\u202agpj.exe", "control or invisible characters"},
      {"https://example.com/\u202egpj.exe", "control or invisible characters"},
      {"https://example.com/\u2066x", "control or invisible characters"},
      {"https://example.com/\u2069x", "control or invisible characters"},
      {"https://example.com/\xc0\xaf", "not UTF-8"},  // an overlong "/"
      {"https://example.com/\xe2\x80", "not UTF-8"},  // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(whyNotOpenable(c.url), c.why) << c.url;
    EXPECT_EQ(isOpenableUrl(c.url), *c.why == '\0') << c.url;
  }
  EXPECT_EQ(whyNotOpenable(std::string("https://example.com/\0x", 22)),
            "control or invisible characters");
}

TEST(Url, OnlyHttpsIsFetched) {
  EXPECT_TRUE(isHttpsUrl("https://ads.test/api/image.png"));
  EXPECT_TRUE(isHttpsUrl("HTTPS://ads.test/"));
  for (const char* url : {"http://ads.test/api/image.png", "https://", "https:///x", "ftp://a/b",
                          "file:///x.png", ""})
    EXPECT_FALSE(isHttpsUrl(url)) << url;
}

TEST(Url, TheLogNeverSeesUserInfo) {
  EXPECT_EQ(withoutUserInfo("https://player:hunter2@example.com/a?b"), "https://example.com/a?b");
  EXPECT_EQ(withoutUserInfo("https://a@b@example.com/"), "https://example.com/");
  EXPECT_EQ(withoutUserInfo("https://example.com/x@y"), "https://example.com/x@y");
  EXPECT_EQ(withoutUserInfo("mailto:someone@example.com"), "mailto:someone@example.com");
}

// Both HTTP backends (libcurl and the browser's fetch) name a transfer this way in the log.
TEST(Url, TheLogNamesATransferByItsPathAlone) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://127.0.0.1:8443/hx-json-bucket/app_master/sorvane.json",
       "/hx-json-bucket/app_master/sorvane.json"},
      {"https://ads.test/api/index?id=12345#top", "/api/index"},
      {"https://player:secret@ads.test/api", "/api"},
      {"https://ads.test", "/"},
      {"https://ads.test?id=1", "/"},
      {"/relative/path?q", "/relative/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(loggablePath(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace sorvane
