// A shell command run to its end for a test: its exit status and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace sorvane::test {

struct Exit {
  int status = -1;  // the exit status; -1 when it did not exit normally or could not start
  std::string err;  // its standard output (redirect stderr there with 2>&1 to read that)
};

inline Exit runCommand(const std::string& command) {
  Exit r;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sorvane::test
