/*
 * Runs a development server in process and, when flaky, disturbs it from beforeFrame(). start()
 * and every later comeback go through bringUp(), which keeps the port so that clients can go on
 * using the same address. A null server_ means down, and down_for_ then counts the frames until a
 * restart is tried. The random choices share one seeded generator, so their order matters for
 * repeating a run.
 */
#include "soak/flaky_network.h"

#include "tools/devserver/dev_server.h"

namespace sorvane {

namespace {
constexpr double kChangeChance = 1.0 / 2000;  // per frame
}

FlakyNetwork::FlakyNetwork(std::string cert_dir, std::string assets, uint64_t seed, bool flaky)
    : cert_dir_(std::move(cert_dir)), assets_(std::move(assets)), rng_(seed), flaky_(flaky) {}

FlakyNetwork::~FlakyNetwork() {
  stop();
}

bool FlakyNetwork::start(std::string& error) {
  return bringUp(error);
}

bool FlakyNetwork::bringUp(std::string& error) {
  auto server = std::make_unique<devserver::DevServer>();
  devserver::DevServerOptions o;
  o.data_dir = cert_dir_;
  o.assets_dir = assets_;
  o.port = port_;  // 0 the first time; the same port when it comes back
  o.log = [](const std::string&) {};
  const devserver::DevServerStart started = server->start(o);
  if (!started.ok) {
    error = started.error;
    return false;
  }
  port_ = started.port;
  ca_file_ = started.ca_file;
  // Handed over only after a successful start, so a failure leaves server_ null and beforeFrame()
  // can try again.
  server_ = std::move(server);
  return true;
}

void FlakyNetwork::stop() {
  if (server_) server_->stop();
  server_.reset();
}

void FlakyNetwork::beforeFrame() {
  if (!flaky_) return;
  if (!server_) {
    std::string error;
    if (--down_for_ <= 0 && bringUp(error)) {
      healthy_ = true;  // a new server starts without a fault
      ++counts_["server back"];
    }
    return;  // a port still held: try again next frame
  }
  if (!std::bernoulli_distribution(kChangeChance)(rng_)) return;
  // Out of ten values, 0..3 clear the fault, 4..7 set a fixed one, 8 sets a delay and 9 takes the
  // server down.
  const int pick = std::uniform_int_distribution<int>(0, 9)(rng_);
  if (pick == 9) {
    stop();
    down_for_ = std::uniform_int_distribution<long>(300, 3000)(rng_);
    ++counts_["server down"];
    return;
  }
  static const char* kFaults[] = {"none",       "none",  "none",     "none",
                                  "status:500", "empty", "truncate", "garbage"};
  std::string fault =
      pick < 8 ? kFaults[pick]
               : "delay:" + std::to_string(std::uniform_int_distribution<int>(100, 4000)(rng_));
  server_->setFault(*devserver::Fault::parse(fault));
  healthy_ = fault == "none";
  // The argument is cut off so that all delays share one counter: "delay:1234" counts as "fault
  // delay". Without a colon the whole name is kept.
  ++counts_["fault " + fault.substr(0, fault.find(':'))];
}

}  // namespace sorvane
