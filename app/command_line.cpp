#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#ifndef SORVANE_COMMIT
#define SORVANE_COMMIT "unknown"
#endif

namespace sorvane {

namespace {

constexpr size_t kColumns = 80;     // help lines never run past this
constexpr size_t kHelpColumn = 32;  // where each flag's help begins

// The rows every program has; help lists them after its own.
std::vector<Flag> sharedFlags(CommandLine& line) {
  return {
      {"-h, --help", nullptr, "list every option with its default, then exit",
       [&line](const std::string&) {
         line.help = true;
         return std::string();
       }},
      {"-V, --version", nullptr, "print the version and the commit, then exit",
       [&line](const std::string&) {
         line.version = true;
         return std::string();
       }},
  };
}

// The long name of a row, and whether arg (without its value) names the row.
bool names(const Flag& f, const std::string& arg) {
  const std::string name = f.name;
  if (name.rfind("-", 0) == 0 && name.size() > 2 && name[1] != '-') {
    // "-h, --help": both spellings
    const auto comma = name.find(", ");
    return arg == name.substr(0, comma) || arg == name.substr(comma + 2);
  }
  return arg == name;
}

std::string longName(const Flag& f) {
  const std::string name = f.name;
  const auto comma = name.find(", ");
  return comma == std::string::npos ? name : name.substr(comma + 2);
}

// The words of text laid out from column indent, each line within kColumns.
std::string wrap(const std::string& text, size_t indent, size_t first_column) {
  std::string out;
  size_t column = first_column;
  size_t start = 0;
  bool first_word = true;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (!first_word && column + 1 + word.size() > kColumns) {
      out += '\n';  // appended in two steps: g++ 12 at -O3 warns wrongly on "\n" + string
      out.append(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  return out;
}

}  // namespace

std::string parseWholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end) return "\"" + s + "\" is not a whole number";
  if (errno == ERANGE || out < lo || out > hi)
    return "must be from " + std::to_string(lo) + " to " + std::to_string(hi);
  return "";
}

CommandLine parseCommandLine(const std::vector<Flag>& flags, const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<Flag> all = flags;
  for (Flag& f : sharedFlags(line)) all.push_back(std::move(f));
  for (size_t i = 0; i < args.size(); ++i) {
    // "--" ends the options; neither program takes anything else.
    if (args[i] == "--") {
      if (i + 1 < args.size()) line.error = "unexpected argument \"" + args[i + 1] + "\"";
      return line;
    }
    std::string a = args[i], value;
    bool inline_value = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inline_value = true;
    }
    const Flag* flag = nullptr;
    for (const auto& f : all)
      if (names(f, a)) flag = &f;
    if (!flag) {
      line.error = "unknown option \"" + args[i] + "\"";
      return line;
    }
    const std::string name = longName(*flag);
    if (flag->arg && !inline_value) {
      if (i + 1 >= args.size()) {
        line.error = name + " needs " + flag->arg;
        return line;
      }
      value = args[++i];
    } else if (!flag->arg && inline_value) {
      line.error = name + " takes no value";
      return line;
    }
    // An empty value would quietly mean the default (or, for --script, no script at all).
    if (flag->arg && value.empty()) {
      line.error = name + " needs " + flag->arg + ", not an empty value";
      return line;
    }
    if (std::string why = flag->set(value); !why.empty()) {
      line.error = name + ": " + why;
      return line;
    }
  }
  return line;
}

std::string helpText(const std::string& synopsis, const std::vector<Flag>& flags,
                     const std::string& notes) {
  CommandLine unused;
  std::vector<Flag> all = flags;
  for (Flag& f : sharedFlags(unused)) all.push_back(std::move(f));
  std::string out = "usage: " + wrap(synopsis, 7, 7) + "\n\noptions:\n";
  for (const auto& f : all) {
    std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
    if (left.size() + 1 > kHelpColumn) {
      out += left + "\n";
      left.clear();
    }
    left.resize(kHelpColumn, ' ');
    out += left + wrap(f.help, kHelpColumn, kHelpColumn) + "\n";
  }
  if (!notes.empty()) {
    out += '\n';
    out += wrap(notes, 0, 0);
    out += '\n';
  }
  return out;
}

std::string versionLine(const std::string& program) {
  return program + " " + SORVANE_VERSION + " (" + SORVANE_COMMIT + ")";
}

std::optional<int> answerCommandLine(const CommandLine& parsed, const std::string& program,
                                     const std::string& help, std::ostream& out,
                                     std::ostream& err) {
  if (!parsed.error.empty()) {
    err << program << ": " << parsed.error << "; try '" << program << " --help'\n";
    return 2;
  }
  if (!parsed.help && !parsed.version) return std::nullopt;
  // A full disk or a closed pipe must not pass for the help having been given.
  errno = 0;
  out << (parsed.help ? help : versionLine(program) + "\n") << std::flush;
  if (out) return 0;
  const int code = errno;
  err << program << ": cannot write the " << (parsed.help ? "help" : "version")
      << (code ? std::string(" (") + std::strerror(code) + ")" : std::string()) << "\n";
  return 1;
}

}  // namespace sorvane
