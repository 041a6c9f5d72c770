// The curl transfers against the local data server on 127.0.0.1: trust, schemes, redirects, faults,
// body limits and aborts.
#ifdef SORVANE_HAVE_DEVSERVER

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "tools/devserver/dev_server.h"

namespace sorvane {
namespace {

using devserver::DevServer;
using devserver::DevServerOptions;
using devserver::Fault;

// The exact text written to master.json in SetUp. Tests compare whole bodies with it, so a damaged
// or missing answer shows up.
constexpr const char* kDocument = R"({"version":"1","qa_max":"5"})";
// The registration id is needed for an answer: the same route with func_id alone gives HTTP 400.
// Its value is also what the log test searches for.
constexpr const char* kAdQuery = "/api/index?func_id=1&interstitial_registration_id=test-reg";

// mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. An
// empty result means failure, which SetUp checks for.
std::string makeTempDir() {
  std::string pattern = testing::TempDir() + "sorvane-http-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  return made ? made : "";
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A name that does not parse is recorded as a test failure and replaced by a default Fault, so the
// caller always has a value to pass on.
Fault fault(const std::string& name) {
  auto parsed = Fault::parse(name);
  EXPECT_TRUE(parsed) << name;
  return parsed.value_or(Fault{});
}

// Polls until done or a real-time bound; the bound only keeps a broken transfer from hanging the
// run.
bool finish(Http& http, const HttpRequest& request) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.isDone() && std::chrono::steady_clock::now() < end) {
    http.poll();
    http.wait(20);
  }
  // Asks the request rather than the clock, so a transfer that completes in the last round still
  // counts as finished.
  return request.isDone();
}

class HttpTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    ASSERT_FALSE(dir_.empty());
    // The temporary stream closes at the end of this statement, so the document is on disk before
    // the server starts.
    std::ofstream(dir_ + "/master.json") << kDocument;
    started_ = start(server_, dir_ + "/certs");
    ASSERT_TRUE(started_.ok) << started_.error;
    log_.setEcho(false);
    // The client comes after the server because the CA file to trust is known only from the start
    // result.
    http_ = makeCurlHttp(log_);
    http_->setCaFile(started_.ca_file);
  }

  void TearDown() override {
    // The client goes first, while the server and the certificate files still exist. This also
    // runs when SetUp stopped early, hence the check for an empty directory name.
    http_.reset();
    server_.stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  devserver::DevServerStart start(DevServer& server, const std::string& data_dir) {
    DevServerOptions options;
    options.assets_dir = SORVANE_SOURCE_ASSETS;
    options.data_dir = data_dir;
    options.master_data = dir_ + "/master.json";
    options.log = [](const std::string&) {};
    return server.start(options);
  }

  // An unfinished transfer is a non-fatal failure here, so the request is returned in any case and
  // the caller's own checks still run.
  std::shared_ptr<HttpRequest> fetch(const std::string& url, const HttpOptions& options = {}) {
    auto request = http_->get(url, options);
    EXPECT_TRUE(finish(*http_, *request)) << url;
    return request;
  }

  // Runs transfers until the server has seen `count` requests in all.
  void waitForServer(size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_.requests().size() < count && std::chrono::steady_clock::now() < end) {
      http_->poll();
      http_->wait(20);
    }
    // The count covers the server's whole life, not just this call: a test that waited for 2 must
    // wait for 3 after one more request. A failed assertion leaves only this helper, not the
    // calling test.
    ASSERT_EQ(server_.requests().size(), count);
  }

  std::string dir_;
  DevServer server_;
  devserver::DevServerStart started_;
  Log log_;
  std::unique_ptr<Http> http_;
};

TEST_F(HttpTest, ServesEachRouteOverTrustedTls) {
  auto document = fetch(server_.url(DevServer::kMasterDataPath) + "?t=1");
  EXPECT_EQ(document->error(), "");
  EXPECT_EQ(document->status(), 200);
  EXPECT_EQ(document->text(), kDocument);

  auto ad = fetch(server_.url(kAdQuery));
  ASSERT_EQ(ad->error(), "");
  const ParseResult answer = parseJson(ad->text());
  ASSERT_TRUE(answer.value) << ad->text();
  EXPECT_EQ((*answer.value)["app_url"].asString(), DevServer::kPromotedAppUrl);
  // The answer has to carry the running server's own address and port, since the next fetch uses
  // it exactly as received.
  EXPECT_EQ((*answer.value)["image_url"].asString(), server_.url(DevServer::kImagePath));

  auto image = fetch((*answer.value)["image_url"].asString());
  EXPECT_EQ(image->error(), "");
  const std::vector<uint8_t> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The comparison below reads eight bytes from the body, so the body must be known to be long
  // enough first.
  ASSERT_GT(image->bytes().size(), png_signature.size());
  EXPECT_TRUE(std::equal(png_signature.begin(), png_signature.end(), image->bytes().begin()));
  // A PNG holds zero bytes, so the sizes would differ if the text form stopped at the first of
  // them.
  EXPECT_EQ(image->bytes().size(), image->text().size());
}

TEST_F(HttpTest, ErrorStatusesAndFaults) {
  const std::string document = server_.url(DevServer::kMasterDataPath);
  // Status and error are separate results. A truncated body keeps the status 200 that arrived
  // before the break yet ends in an error, and an empty or garbled body is a success for the
  // transfer, because the content is left to the caller.
  const struct {
    const char* fault;
    std::string url;
    const char* error;  // "" for success; "*" for any error
    long status;
  } cases[] = {
      {"none", server_.url("/no-such-file"), "HTTP 404", 404},
      {"none", server_.url("/api/index?func_id=1"), "HTTP 400", 400},
      {"status:500", document, "HTTP 500", 500},
      {"status:503", server_.url(kAdQuery), "HTTP 503", 503},
      {"empty", document, "", 200},
      {"truncate", server_.url(DevServer::kImagePath), "*", 200},
      {"garbage", document, "", 200},
      {"delay:30", document, "", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " " + c.url);
    // A fault stays set until it is replaced, so the "none" rows matter too: they name the state
    // they need instead of inheriting one.
    server_.setFault(fault(c.fault));
    auto request = fetch(c.url);
    if (std::string(c.error) == "*") {
      EXPECT_NE(request->error(), "");
    } else {
      EXPECT_EQ(request->error(), c.error);
    }
    EXPECT_EQ(request->status(), c.status);
    const std::string fault_name = c.fault;
    if (fault_name == "empty") {
      EXPECT_EQ(request->text(), "");
    } else if (fault_name == "garbage") {
      // The replacement bytes are not fixed by this test; they only have to differ from the
      // document.
      EXPECT_NE(request->text(), kDocument);
    } else if (fault_name == "delay:30") {
      EXPECT_EQ(request->text(), kDocument);
    }
  }
}

TEST_F(HttpTest, FailuresAreLoggedWithoutHostOrQuery) {
  server_.setFault(fault("status:500"));
  auto request = fetch(server_.url(kAdQuery));
  // The message names the path without its query, and the count of 1 also rules out reporting the
  // same failure twice.
  EXPECT_EQ(
      log_.count(std::string("http: GET ") + DevServer::kCrossPromotionPath + " failed: HTTP 500"),
      1);
  EXPECT_FALSE(log_.contains("test-reg"));
  EXPECT_FALSE(log_.contains("127.0.0.1"));
  ASSERT_FALSE(log_.lines().empty());
  EXPECT_EQ(log_.lines().back().level, Log::Level::Warning);
}

TEST_F(HttpTest, CertificateMustBeTrusted) {
  DevServer other;
  const auto other_started = start(other, dir_ + "/other-certs");
  ASSERT_TRUE(other_started.ok) << other_started.error;
  // Only the CA file is needed from this server. The file outlives the stop, so it can still be
  // handed to a client below.
  other.stop();

  // First no CA file at all, then a well-formed one that did not sign the server's certificate.
  // Both must fail in the same way.
  for (const std::string& ca : {std::string(), other_started.ca_file}) {
    SCOPED_TRACE("ca file: " + ca);
    // A new client per CA keeps connections and trust settings from the fixture's client, or from
    // the previous round, out of the result.
    auto http = makeCurlHttp(log_);
    http->setCaFile(ca);
    auto request = http->get(server_.url(DevServer::kMasterDataPath));
    ASSERT_TRUE(finish(*http, *request));
    EXPECT_NE(request->error(), "");
    // Status 0 means no HTTP answer came: the TLS handshake fails before a request can be sent.
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->text(), "");
  }
}

TEST_F(HttpTest, CertificatesAreReusedAcrossStarts) {
  // Read before the second start, which works in the same directory and could overwrite the file.
  const std::string ca = readFile(started_.ca_file);
  server_.stop();
  DevServer again;
  ASSERT_TRUE(start(again, dir_ + "/certs").ok);
  EXPECT_EQ(readFile(again.caFile()), ca);
  // The client was not given a new CA file, so success here shows that the second server's
  // certificate still chains to the first CA.
  auto request = http_->get(again.url(DevServer::kMasterDataPath));
  ASSERT_TRUE(finish(*http_, *request));
  EXPECT_EQ(request->error(), "");

  // A set that no longer fits together is made anew, and the new CA is the one to trust.
  again.stop();
  // Removing just the server key leaves the CA file in place, yet the whole set has to be
  // replaced, as the changed CA content below shows.
  std::filesystem::remove(dir_ + "/certs/server-key.pem");
  DevServer renewed;
  ASSERT_TRUE(start(renewed, dir_ + "/certs").ok);
  EXPECT_NE(readFile(renewed.caFile()), ca);
  http_->setCaFile(renewed.caFile());
  request = http_->get(renewed.url(DevServer::kMasterDataPath));
  ASSERT_TRUE(finish(*http_, *request));
  EXPECT_EQ(request->error(), "");
}

TEST_F(HttpTest, PlainHttpIsAlwaysRefused) {
  const std::string url = "http://127.0.0.1:" + std::to_string(server_.port()) + "/api/index";
  auto refused = fetch(url);
  EXPECT_EQ(refused->error(), "only https is allowed");  // as the browser build says it
  EXPECT_EQ(log_.count("http: GET /api/index failed: only https is allowed"), 1);
  EXPECT_EQ(refused->status(), 0);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpTest, RedirectsStayOnHttps) {
  const std::string port = std::to_string(server_.port());
  server_.addRedirect("/redirect-https", DevServer::kMasterDataPath);
  server_.addRedirect("/redirect-http", "http://127.0.0.1:" + port + DevServer::kMasterDataPath);
  server_.addRedirect("/loop", "/loop");

  auto followed = fetch(server_.url("/redirect-https"));
  EXPECT_EQ(followed->error(), "");
  EXPECT_EQ(followed->text(), kDocument);

  auto downgraded = fetch(server_.url("/redirect-http"));
  EXPECT_NE(downgraded->error(), "");
  EXPECT_NE(downgraded->text(), kDocument);

  const size_t before = server_.requests().size();
  auto loop = fetch(server_.url("/loop"));
  EXPECT_NE(loop->error(), "");
  EXPECT_EQ(server_.requests().size() - before, 6u);  // the first request and five redirects
}

TEST_F(HttpTest, BodyLimit) {
  auto image = fetch(server_.url(DevServer::kImagePath));
  ASSERT_EQ(image->error(), "");
  const size_t size = image->bytes().size();

  // Measured against the real picture size, the limit is inclusive: a body of exactly max_body
  // bytes passes and one byte more fails.
  const struct {
    size_t max_body;
    const char* error;
  } cases[] = {{size, ""}, {size - 1, "body too large"}, {16, "body too large"}};
  for (bool chunked : {false, true}) {  // with a declared length, and without one
    // With a declared length the excess can be known from the headers; a chunked body reveals it
    // only as the bytes arrive. Both ways must give the same error.
    server_.setChunked(chunked);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.max_body) + (chunked ? " chunked" : ""));
      HttpOptions options;
      options.max_body = c.max_body;
      auto request = fetch(server_.url(DevServer::kImagePath), options);
      EXPECT_EQ(request->error(), c.error);
      // Holds for failed requests too: whatever was kept never exceeds the limit.
      EXPECT_LE(request->text().size(), c.max_body);
      if (!*c.error) {
        EXPECT_EQ(request->bytes(), image->bytes());
      }
    }
  }
}

TEST_F(HttpTest, PicturesAreDecodedBeforeTheTransferIsDone) {
  auto plain = fetch(server_.url(DevServer::kImagePath));
  ASSERT_EQ(plain->error(), "");
  EXPECT_EQ(plain->picture(), nullptr) << "not asked for as a picture";
  // The reference picture comes from the plain bytes through a direct decode, so the requests
  // below are compared pixel for pixel with it.
  const std::shared_ptr<Texture> expected = decodePng(plain->bytes(), 4096, 4096);
  ASSERT_NE(expected, nullptr);

  // The size limit is per side, and both a picture over it and a body that is no PNG turn a good
  // transfer into a failed request with no picture.
  const struct {
    const char* path;
    int max_side;
    std::string error;  // the start of it
  } cases[] = {
      {DevServer::kImagePath, 4096, ""},
      {DevServer::kImagePath, 10,
       "PNG is " + std::to_string(expected->width) + "x" + std::to_string(expected->height) +
           ", more than 10x10"},
      {DevServer::kMasterDataPath, 4096, "not a PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.max_side));
    HttpOptions options;
    options.picture_max_side = c.max_side;
    auto request = fetch(server_.url(c.path), options);
    EXPECT_EQ(request->error(), c.error);
    // Decoding belongs to the request: once it is done, no work for it may remain in the client.
    EXPECT_FALSE(http_->busy());
    if (c.error.empty()) {
      ASSERT_NE(request->picture(), nullptr);
      EXPECT_EQ(request->picture()->width, expected->width);
      EXPECT_EQ(request->picture()->height, expected->height);
      EXPECT_EQ(request->picture()->rgba, expected->rgba);
    } else {
      EXPECT_EQ(request->picture(), nullptr);
    }
  }

  // The world goes away while pictures are on their way or decoding: each ends safely.
  std::vector<std::shared_ptr<HttpRequest>> left;
  HttpOptions options;
  options.picture_max_side = 4096;
  for (int i = 0; i < 4; ++i)
    left.push_back(http_->get(server_.url(DevServer::kImagePath), options));
  // A few short rounds let the four transfers get to different stages before the client is
  // destroyed.
  for (int i = 0; i < 6; ++i) {
    http_->poll();
    http_->wait(2);
  }
  http_.reset();
  for (const auto& r : left) {
    EXPECT_TRUE(r->isDone());
    // How far each one got depends on timing, so both outcomes are accepted: cut off with
    // "aborted", or already complete with its picture.
    EXPECT_TRUE(r->error() == "aborted" || r->picture()) << r->error();
  }
}

TEST_F(HttpTest, AbortsTransfersInFlight) {
  // With no answer ever coming, the transfers are certain to be unfinished when they are aborted.
  server_.setFault(fault("hang"));
  auto disposed = http_->get(server_.url(DevServer::kMasterDataPath));
  auto released = http_->get(server_.url(DevServer::kMasterDataPath));
  // The server must have seen both requests first; otherwise the abort might meet transfers that
  // had not started.
  waitForServer(2);
  EXPECT_FALSE(disposed->isDone());
  EXPECT_TRUE(http_->busy());

  disposed->dispose();
  EXPECT_TRUE(disposed->isDone());
  EXPECT_EQ(disposed->error(), "aborted");
  EXPECT_EQ(disposed->text(), "");
  // Dropping the last reference has to end a transfer just as dispose does, and the client is idle
  // afterwards.
  released.reset();
  EXPECT_FALSE(http_->busy());
  http_->poll();  // nothing left to touch the aborted transfers

  // The world goes away under a running transfer; its request stays safe to read and release.
  auto orphan = http_->get(server_.url(DevServer::kMasterDataPath));
  waitForServer(3);
  http_.reset();
  EXPECT_TRUE(orphan->isDone());
  EXPECT_EQ(orphan->error(), "aborted");
  // Disposing again, after the request has ended and its client is gone, must do no harm.
  orphan->dispose();
}

TEST_F(HttpTest, StopEndsAHangingAnswer) {
  server_.setFault(fault("hang"));
  auto request = http_->get(server_.url(DevServer::kMasterDataPath));
  waitForServer(1);
  // The stop has to break off the answer that is being held back; the client then sees its
  // connection fail instead of waiting on.
  server_.stop();
  ASSERT_TRUE(finish(*http_, *request));
  EXPECT_NE(request->error(), "");
}

#ifdef SORVANE_DEVSERVER_BINARY

// The program as ./run starts it: its standard output, its exit status.
class DevServerProgram {
 public:
  // Starts the program with its standard output on a pipe and its standard error discarded. The
  // arguments are stored with the binary's path in front, and the pointers stay valid because the
  // strings live until the constructor ends.
  explicit DevServerProgram(std::vector<std::string> args) {
    args.insert(args.begin(), SORVANE_DEVSERVER_BINARY);
    std::vector<char*> argv;  // made before fork: the child may only exec
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps both pipe ends out of the started program. The copy that dup2 puts on
    // standard output does not inherit the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      execv(argv[0], argv.data());
      // Reached only if exec failed. Leaving with _exit skips the exit handlers and stream buffers
      // copied from the test process.
      _exit(127);
    }
    // While the parent held this end open, reading would never reach the end of the output, even
    // after the child exited.
    close(out[1]);
    out_ = out[0];
  }
  ~DevServerProgram() {
    // A status of -1 means the child has not been collected yet. Once it has been, its pid may
    // belong to another process and must not be signalled.
    if (pid_ > 0 && exit_status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads standard output until a newline or its end; bounded so a silent child cannot stall.
  std::string readLine() {
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
      pollfd fd{out_, POLLIN, 0};
      // Reads one byte at a time so that nothing after the newline is taken, which lets a second
      // call check for further output. The limit of 10 seconds applies to each byte. On timeout or
      // end of output, the result is what came so far, possibly empty.
      if (poll(&fd, 1, 10000) <= 0 || read(out_, &c, 1) != 1) break;
      line += c;
    }
    return line;
  }

  int wait() {
    // At most 500 rounds of 10 ms, about 5 seconds. The result is -1 if the child is still running
    // by then, and a status once found is kept for later calls.
    for (int i = 0; i < 500 && exit_status_ < 0; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Death by signal maps to 128 plus its number, as shells do, so SIGTERM (15) gives 143 and
        // cannot be mistaken for a normal exit with 0.
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        usleep(10 * 1000);
      }
    }
    return exit_status_;
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int exit_status_ = -1;
};

TEST_F(HttpTest, ProgramAnnouncesItselfAndStopsOnSignals) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    // Port 0 lets the system pick a free port, so the real one has to be read from the
    // announcement.
    DevServerProgram program({"--port", "0", "--data-dir", dir_ + "/program", "--master-data",
                              dir_ + "/master.json", "--fault", "hang"});
    const std::string line = program.readLine();
    std::smatch match;
    // The whole line must match, newline included, so a line cut short fails. The match refers
    // into the string, which is why the line is kept in a variable.
    ASSERT_TRUE(std::regex_match(
        line, match, std::regex("listening https://127\\.0\\.0\\.1:([0-9]+) ca=(.+)\n")))
        << line;
    http_->setCaFile(match[2]);
    auto request = http_->get("https://127.0.0.1:" + match[1].str() + DevServer::kMasterDataPath);
    for (int i = 0; i < 5; ++i) {  // under way before the signal comes
      http_->poll();
      http_->wait(20);
    }

    kill(program.pid(), signal_number);
    // Zero shows that the program handled the signal and left by itself, even with an answer still
    // hanging.
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(program.readLine(), "");  // nothing after the one line
    ASSERT_TRUE(finish(*http_, *request));
    EXPECT_NE(request->error(), "");
  }
}

TEST(DevServerProgramFlags, BadFlagsExitWithUsage) {
  // In turn: an unknown flag, a flag without its value, a port that is no number and an unknown
  // fault.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--port"}, {"--port", "http"}, {"--fault", "slow"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    DevServerProgram program(args);
    EXPECT_EQ(program.wait(), 2);
    EXPECT_EQ(program.readLine(), "");
  }
}

#endif  // SORVANE_DEVSERVER_BINARY

TEST(DevServerFault, ParsesNamesBack) {
  for (const char* name :
       {"none", "hang", "status:500", "empty", "truncate", "garbage", "delay:250"}) {
    auto parsed = Fault::parse(name);
    ASSERT_TRUE(parsed) << name;
    // The round trip includes the argument: "status:500" must come back with its number, not just
    // its kind.
    EXPECT_EQ(parsed->name(), name);
  }
  // A kind that takes a number needs a valid one: "status:" has none, 42 is no three-digit status,
  // "5x" has trailing text and a delay cannot be negative.
  for (const char* bad : {"", "status", "status:", "status:42", "status:5x", "delay:-1", "slow"})
    EXPECT_FALSE(Fault::parse(bad)) << bad;
}

}  // namespace
}  // namespace sorvane

#endif  // SORVANE_HAVE_DEVSERVER
