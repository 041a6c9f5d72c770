// The soak's data server, in process: healthy, or (flaky) now and then answering with a fault
// (status 500, an empty, truncated or garbage body, a delay) or going down for a while and
// coming back on the same port. Deterministic for a seed, apart from the network's own timing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace sorvane {

namespace devserver {
class DevServer;
}

class FlakyNetwork {
 public:
  FlakyNetwork(std::string cert_dir, std::string assets, uint64_t seed, bool flaky);
  ~FlakyNetwork();
  FlakyNetwork(const FlakyNetwork&) = delete;
  FlakyNetwork& operator=(const FlakyNetwork&) = delete;

  bool start(std::string& error);
  int port() const { return port_; }
  const std::string& caFile() const { return ca_file_; }

  void beforeFrame();  // flaky: may change the fault, take the server down or bring it back
  bool healthy() const { return server_ && healthy_; }  // up and answering without a fault
  void stop();
  const std::map<std::string, long>& counts() const { return counts_; }

 private:
  bool bringUp(std::string& error);

  std::string cert_dir_, assets_;
  std::mt19937_64 rng_;
  bool flaky_;
  std::unique_ptr<devserver::DevServer> server_;
  int port_ = 0;
  std::string ca_file_;
  long down_for_ = 0;  // frames until the server comes back
  bool healthy_ = true;
  std::map<std::string, long> counts_;
};

}  // namespace sorvane
