// The command-line conventions both programs share (the game and its data server): --name VALUE or
// --name=VALUE, "--" ending the options, -h/--help and -V/--version, one-line refusals that point
// to --help with status 2, and help text wrapped to 80 columns. Each program lists its own flags as
// rows of Flag.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct Flag {
  const char* name;  // "--seed"
  const char* arg;   // "N"; nullptr: a switch
  const char* help;  // one sentence, ending in "(default: ...)" where there is a default
  std::function<std::string(const std::string&)> set;  // "" when taken, else why not
};

struct CommandLine {
  bool help = false, version = false;  // -h/--help, -V/--version were given
  std::string error;                   // "" when parsed, else the flag and the reason
};

// Runs each argument through its row; stops at the first refusal.
CommandLine parseCommandLine(const std::vector<Flag>& flags, const std::vector<std::string>& args);
// "usage: SYNOPSIS", every flag with its help (the two shared ones last), then the notes.
std::string helpText(const std::string& synopsis, const std::vector<Flag>& flags,
                     const std::string& notes = "");
// "PROGRAM VERSION (COMMIT)".
std::string versionLine(const std::string& program);
// Answers --help, --version and a refusal the same way in both programs: the exit status when the
// program ends here (0 after help or the version, 1 when they could not be written, 2 after a
// refusal), else nothing.
std::optional<int> answerCommandLine(const CommandLine& parsed, const std::string& program,
                                     const std::string& help, std::ostream& out, std::ostream& err);
// Whole numbers within [lo, hi] for flag values: "" when good, else why not.
std::string parseWholeNumber(const std::string& s, long long lo, long long hi, long long& out);

}  // namespace sorvane
