// The command-line conventions the game and its data server share: -h and -V spell --help and
// --version, a refusal is one line pointing to --help with status 2, help fits 80 columns, and
// the game without a display says so instead of running unseen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

#include "app/command_line.h"

namespace sorvane {
namespace {

TEST(CommandLine, SharedFlagsAndRefusals) {
  std::string seen;
  const std::vector<Flag> flags = {
      {"--name", "X", "a name (default: none)",
       [&seen](const std::string& v) {
         // A flag's function answers with an empty string to accept the value, or with the reason
         // for refusing it. The parser puts the flag's name in front, so "bad" ends as "--name:
         // not that one".
         seen = v;
         return v == "bad" ? std::string("not that one") : std::string();
       }},
      {"--quiet", nullptr, "say less (default: off)", [](const std::string&) { return ""; }},
  };
  struct Case {
    std::vector<std::string> args;
    bool help, version;
    std::string error;  // a part of it; "" for none
  };
  // The pairs around "--" show that its place decides its meaning. After "--name" it is taken as
  // the value, so nothing is wrong; standing alone it ends the options, so a "--help" behind it is
  // a stray argument and help stays false. "-hV" is refused because short flags cannot be joined.
  const Case cases[] = {
      {{"-h"}, true, false, ""},
      {{"--help"}, true, false, ""},
      {{"-V"}, false, true, ""},
      {{"--version"}, false, true, ""},
      {{"--name=a", "--quiet"}, false, false, ""},
      {{"--name", "bad"}, false, false, "--name: not that one"},
      {{"--name"}, false, false, "--name needs X"},
      {{"--name="}, false, false, "not an empty value"},
      {{"--quiet=1"}, false, false, "--quiet takes no value"},
      {{"--help=1"}, false, false, "--help takes no value"},
      {{"-x"}, false, false, "unknown option \"-x\""},
      {{"-hV"}, false, false, "unknown option"},
      {{"--name=a", "--"}, false, false, ""},
      {{"--", "--help"}, false, false, "unexpected argument \"--help\""},
      {{"--name", "--"}, false, false, ""},  // a value, not the end of the options
      {{"stray"}, false, false, "unknown option \"stray\""},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(flags, c.args);
    EXPECT_EQ(line.help, c.help) << c.args[0];
    EXPECT_EQ(line.version, c.version) << c.args[0];
    // No error expected means exactly none, while an expected one is matched by a part, which
    // leaves the rest of the wording free.
    if (c.error.empty())
      EXPECT_EQ(line.error, "") << c.args[0];
    else
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
}

TEST(CommandLine, RefusalIsOneLineWithStatusTwo) {
  CommandLine refused;
  refused.error = "unknown option \"--x\"";
  std::ostringstream out, err;
  EXPECT_EQ(answerCommandLine(refused, "prog", "help\n", out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "prog: unknown option \"--x\"; try 'prog --help'\n");
  // With nothing asked and nothing refused the answer converts to false, unlike the 2 of a
  // refusal.
  EXPECT_FALSE(answerCommandLine(CommandLine{}, "prog", "help\n", out, err));
}

// A stream that takes nothing, as standard output on a full disk.
struct FullDisk : std::streambuf {
  // The buffer has no room of its own, so the first character written already lands here.
  // Returning end of file puts the stream in a failed state, and errno supplies the reason that
  // the message must quote.
  int overflow(int) override {
    errno = ENOSPC;
    return traits_type::eof();
  }
};

TEST(CommandLine, HelpOrVersionThatCannotBeWrittenFails) {
  for (bool help : {true, false}) {
    CommandLine asked;
    asked.help = help;
    // Exactly one of the two is asked for in each pass, so the message must name the right one.
    asked.version = !help;
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(answerCommandLine(asked, "prog", "help\n", out, err), 1);
    EXPECT_EQ(err.str(), std::string("prog: cannot write the ") + (help ? "help" : "version") +
                             " (" + std::strerror(ENOSPC) + ")\n");
  }
}

TEST(CommandLine, HelpWrapsLongTextWithin80Columns) {
  const std::vector<Flag> flags = {
      {"--a-rather-long-flag-name", "SOMETHING",
       "a help text long enough to need three lines at this width, so that the wrapping has to "
       "carry words over twice and keep the column (default: none)",
       [](const std::string&) { return ""; }},
  };
  // The 200 letters are a single word wider than the limit, there to check that wrapping copes
  // with a word it cannot split.
  std::istringstream lines(helpText("prog [options]", flags, std::string(200, 'x') + " y"));
  int help_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(std::string(200, 'x')) != std::string::npos) continue;  // one word cannot break
    EXPECT_LE(line.size(), 80u) << line;
    // Counts lines that begin with 32 spaces, the column of the help texts. The flag and its value
    // name take 35 characters, too many to fit before that column, so the whole help text has to
    // go below them.
    if (line.rfind(std::string(32, ' '), 0) == 0) ++help_lines;
  }
  EXPECT_GE(help_lines, 3);  // the flag on its own line, its help under it
}

#if defined(SORVANE_DEVSERVER_BINARY)

// The status is also -1 when the pipes cannot be made or a signal ends the program, and 127 when
// the program could not be started.
struct Ran {
  int status = -1;  // the exit status; -1 when killed for running too long
  std::string out, err;
};

// Runs a program with an environment of its own, for at most 20 s; its standard output goes to
// out_file when one is named.
Ran run(const std::vector<std::string>& command, const std::vector<std::string>& env,
        const char* out_file = nullptr) {
  // Copies, because execve wants pointers to writable characters; argv and envp point into these
  // strings, which therefore must not change after this.
  std::vector<std::string> args = command, vars = env;
  std::vector<char*> argv, envp;  // made before fork: the child may only exec
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  int out[2], err[2];
  Ran ran;
  // Close-on-exec drops the child's spare pipe ends when the program starts. The copies dup2 makes
  // do not inherit the flag, so the program keeps just its standard output and error.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return ran;
  // Opened without creating it, so the file must already exist; if it cannot be opened, output
  // goes to the pipe as usual.
  const int file = out_file ? open(out_file, O_WRONLY | O_CLOEXEC) : -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(file >= 0 ? file : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Unlike exit, this skips the exit handlers and stream buffers the child copied from the test
    // process, which would otherwise run or be written twice.
    _exit(127);
  }
  // The parent has to give up its write ends, or the pipes would never report their end and the
  // loop would last until the deadline.
  close(out[1]);
  close(err[1]);
  if (file >= 0) close(file);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&ran.out, &ran.err};
  int open_fds = 2;
  while (open_fds > 0 && std::chrono::steady_clock::now() < deadline) {
    // Both pipes are watched together, so a program that fills one cannot get stuck while the
    // other is being read. The 200 ms limit brings a silent program back to the deadline check.
    if (poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // A hang-up can come with data still in the pipe, so a pipe counts as finished only once
        // read returns nothing more. Setting the descriptor to -1 makes poll pass over it from
        // then on.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // A pipe still open here means the deadline passed; the kill must come before waitpid, which
  // would otherwise wait for as long as the program runs.
  if (open_fds > 0) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ran.status = open_fds == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// Counts line ends, so a result of 1 also demands that the single line is finished with a newline.
size_t lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandLinePrograms, BothAnswerTheSameWay) {
  // This is the whole environment, nothing is inherited: help, version and refusals have to work
  // without a usable home directory or a display.
  const std::vector<std::string> env = {"HOME=/nonexistent"};
  for (const std::string program : {SORVANE_BINARY, SORVANE_DEVSERVER_BINARY}) {
    const std::string name = program.substr(program.rfind('/') + 1);
    for (const char* help : {"-h", "--help"}) {
      const Ran ran = run({program, help}, env);
      EXPECT_EQ(ran.status, 0) << name << " " << help;
      EXPECT_EQ(ran.out.rfind("usage: " + name + " ", 0), 0u) << ran.out;
      EXPECT_NE(ran.out.find("  -V, --version"), std::string::npos) << ran.out;
      std::istringstream text(ran.out);
      for (std::string line; std::getline(text, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    for (const char* version : {"-V", "--version"}) {
      const Ran ran = run({program, version}, env);
      EXPECT_EQ(ran.status, 0) << name << " " << version;
      EXPECT_EQ(ran.out.rfind(name + " " + SORVANE_VERSION + " (", 0), 0u) << ran.out;
      EXPECT_EQ(lines(ran.out), 1u) << ran.out;
    }
    for (const char* asked : {"--help", "--version"}) {
      // Every write to /dev/full fails for lack of space, so this checks in the real programs what
      // FullDisk checks in answerCommandLine.
      const Ran ran = run({program, asked}, env, "/dev/full");
      EXPECT_EQ(ran.status, 1) << name << " " << asked << " >/dev/full";
      EXPECT_EQ(lines(ran.err), 1u) << ran.err;
      EXPECT_NE(ran.err.find("cannot write the"), std::string::npos) << ran.err;
    }
    for (const char* bad : {"--bogus", "-x", "--port"}) {
      const Ran ran = run({program, bad}, env);
      EXPECT_EQ(ran.status, 2) << name << " " << bad;
      EXPECT_EQ(ran.out, "");
      EXPECT_EQ(lines(ran.err), 1u) << ran.err;
      EXPECT_NE(ran.err.find("try '" + name + " --help'"), std::string::npos) << ran.err;
    }
    // "--" ends the options, and neither takes anything after them.
    EXPECT_EQ(run({program, "--version", "--"}, env).status, 0) << name;
    // The "--version" behind "--" must be refused and not answered, the same rule as in the
    // parser's table.
    const Ran stray = run({program, "--", "--version"}, env);
    EXPECT_EQ(stray.status, 2) << name;
    EXPECT_NE(stray.err.find("unexpected argument \"--version\""), std::string::npos) << stray.err;
  }
}

#if defined(SORVANE_HAVE_SDL)
TEST(CommandLinePrograms, GameWithoutDisplaySaysHowToRunHeadless) {
  // Since the environment is replaced, no display variable reaches the game even when the tests
  // run on a desktop. The null driver keeps OpenAL Soft off real sound devices, whose messages
  // could break the count of one line.
  const Ran ran = run({SORVANE_BINARY, "--data-dir", testing::TempDir() + "/no-display"},
                      {"HOME=/nonexistent", "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(lines(ran.err), 1u) << ran.err;
  EXPECT_NE(ran.err.find("no display"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("--headless"), std::string::npos) << ran.err;
}
#endif

#endif  // SORVANE_DEVSERVER_BINARY

}  // namespace
}  // namespace sorvane
