// libcurl found at run time: a library that cannot be loaded or lacks a function gives every
// transfer the network-error path and one clear log line, never a crash or a silent success.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/curl_library.h"
#include "engine/http.h"
#include "engine/log.h"

namespace sorvane {
namespace {

TEST(CurlLibrary, UnusableLibraryFailsEveryTransfer) {
  struct Case {
    const char* soname;
    const char* error_part;
  };
  // libz loads but is no libcurl: its first missing function is named.
  const Case cases[] = {{"libsorvane-no-such-curl.so.4", "libsorvane-no-such-curl.so.4"},
                        {"libz.so.1", "has no curl_global_init"}};
  // Loaded on a thread from the start, or on the spot when first asked for.
  for (const bool at_once : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.soname) + (at_once ? " at once" : " later"));
      auto library = at_once ? CurlLibrary::startLoading(c.soname) : CurlLibrary::later(c.soname);
      EXPECT_EQ(library->api(), nullptr);
      EXPECT_NE(library->error().find(c.error_part), std::string::npos) << library->error();

      Log log;
      log.setEcho(false);
      auto http = makeCurlHttp(log, library);
      for (int i = 0; i < 2; ++i) {
        auto request = http->get("https://127.0.0.1:9/data.json");
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->error(), "no HTTP library");
        EXPECT_EQ(request->status(), 0);
        EXPECT_FALSE(http->busy());
        http->poll();
        http->wait(10);
      }
      int reported = 0;
      for (const Log::Line& line : log.lines())
        reported += line.text.find("http: libcurl cannot be loaded") != std::string::npos;
      EXPECT_EQ(reported, 1);
    }
}

TEST(CurlLibrary, SystemLibcurlLoads) {
  auto library = CurlLibrary::startLoading();
  EXPECT_NE(library->api(), nullptr) << library->error();
  EXPECT_EQ(library->error(), "");
  auto deferred = CurlLibrary::later();
  deferred->begin();
  deferred->begin();
  EXPECT_NE(deferred->api(), nullptr) << deferred->error();
  CurlLibrary::later();  // never asked for: gone without loading or waiting
}

}  // namespace
}  // namespace sorvane
