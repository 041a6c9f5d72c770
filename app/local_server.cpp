// The browser has no child processes: none of this is in the browser build.
#ifndef __EMSCRIPTEN__

#include "app/local_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

namespace sorvane {

namespace {

constexpr int kStartTimeoutMs = 15000;  // the first start makes its certificates
constexpr const char* kListening = "listening https://";

// "127.0.0.1:PORT" with a port, as the server prints it.
bool isServerHost(const std::string& host) {
  const std::string prefix = "127.0.0.1:";
  if (host.rfind(prefix, 0) != 0 || host.size() == prefix.size() || host.size() > prefix.size() + 5)
    return false;
  return host.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// The last line the server wrote to its log, for the warning when it did not start.
std::string lastLine(int fd) {
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
    if (text.size() > 65536) text.erase(0, text.size() - 4096);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const auto nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
  for (const char* local : {"127.", "localhost:", "[::1]:"})
    if (host.rfind(local, 0) == 0) return true;
  return false;
}

std::string findPackagedServer(const std::string& program_dir) {
  namespace fs = std::filesystem;
  const fs::path dir(program_dir);
  for (const fs::path& p :
       {dir / "sorvane-devserver", dir.parent_path() / "bin" / "sorvane-devserver"}) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

LocalServer::~LocalServer() {
  stop();
}

bool LocalServer::start(const std::string& program, const std::string& data_dir, bool show_log,
                        int timeout_ms, std::string& host, std::string& ca_file, std::string& why) {
  stop();
  // Everything the child needs is made before fork: between fork and exec it only makes calls
  // that are safe there.
  std::vector<std::string> args = {program, "--port", "0", "--data-dir", data_dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const int log_fd = show_log ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)
                              : ::memfd_create("sorvane-devserver-log", MFD_CLOEXEC);
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server goes when the game goes, however the game ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    // It stops on SIGTERM and SIGINT, which must reach it even if the game set them aside.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &dfl, nullptr);
    ::sigaction(SIGINT, &dfl, nullptr);
    ::sigaction(SIGPIPE, &dfl, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(log_fd >= 0 ? log_fd : null_fd, STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (null_fd >= 0) ::close(null_fd);
  if (pid < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    ::close(out[0]);
    if (log_fd >= 0) ::close(log_fd);
    return false;
  }
  pid_ = pid;
  out_ = out[0];
  if (!show_log)
    err_ = log_fd;
  else if (log_fd >= 0)
    ::close(log_fd);

  // Its one line, read before the first frame: nothing of the loop waits for it.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool ended = false;
  while (line.find('\n') == std::string::npos && !ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ended = true;
    else
      line.append(buffer, static_cast<size_t>(n));
    if (line.size() > 4096) break;  // no line of the server is this long
  }
  const auto nl = line.find('\n');
  if (nl != std::string::npos && line.rfind(kListening, 0) == 0) {
    const std::string rest = line.substr(std::strlen(kListening), nl - std::strlen(kListening));
    const auto ca = rest.find(" ca=");
    if (ca != std::string::npos) {
      host = rest.substr(0, ca);
      ca_file = rest.substr(ca + 4);
      if (isServerHost(host) && !ca_file.empty()) return true;
    }
  }
  if (ended) {
    const std::string said = lastLine(err_);
    why = said.empty() ? "it ended without a word" : said;
  } else if (nl != std::string::npos) {
    why = "it said \"" + line.substr(0, nl) + "\"";
  } else {
    why = "no answer within " + std::to_string(timeout_ms) + " ms";
  }
  stop();
  return false;
}

void LocalServer::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // It stops within a second on SIGTERM; one that does not is killed, and either way reaped.
    int status = 0;
    bool reaped = false;
    for (int i = 0; i < 300 && !reaped; ++i) {
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      reaped = r == pid_ || (r < 0 && errno != EINTR);
      if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!reaped) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
  }
  for (int* fd : {&out_, &err_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void useLocalServer(const AppOptions& o, const std::string& program_dir, WorldOptions& wo,
                    LocalServer& server) {
  if (!o.master_data_host.empty()) return;  // the command line or a config file names one
  if (!isLoopbackHost(wo.settings["master_data_host"].asString())) return;
  const std::string program = findPackagedServer(program_dir);
  if (program.empty()) return;
  std::string host, ca_file, why;
  if (!server.start(program, wo.data_dir + "/devserver", o.verbose, kStartTimeoutMs, host, ca_file,
                    why)) {
    std::cerr << "sorvane: warning: the local data server " << program << " did not start (" << why
              << "); the game goes on without it\n";
    return;
  }
  wo.settings.set("master_data_host", host);
  wo.settings.set("ca_file", ca_file);
  wo.ca_file = ca_file;
  if (o.verbose)
    std::cerr << "sorvane: the local data server " << program << " is on " << host << "\n";
}

}  // namespace sorvane

#endif  // __EMSCRIPTEN__
