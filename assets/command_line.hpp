// The command line of the asset generators: their operands (an output folder or file), a usage line for
// `--help`, and a refusal of options they do not know, so that a mistyped option never becomes a folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::gen {

struct CommandLine {
  enum class Action { Run, Help, Refuse } action = Action::Run;
  std::vector<std::string> operands;
  std::string problem;  // for Refuse: what was wrong
};

// Reads the arguments after the program's name. "-h" or "--help" asks for the usage; any other word that starts
// with "-" is an unknown option, unless it comes after "--" (which lets a folder named "-x" be given); the
// operands must number from `least` to `most`.
inline CommandLine readCommandLine(const std::vector<std::string>& args, std::size_t least, std::size_t most) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      return CommandLine{CommandLine::Action::Help, {}, {}};  // help wins over any other word
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      line.action = CommandLine::Action::Refuse;
      line.problem = "unknown option " + arg;
    } else {
      line.operands.push_back(arg);
    }
  }
  if (line.action == CommandLine::Action::Run && (line.operands.size() < least || line.operands.size() > most)) {
    line.action = CommandLine::Action::Refuse;
    line.problem = line.operands.size() < least ? "too few arguments" : "too many arguments";
  }
  return line;
}

// For a generator's main(), before it writes anything: the operands when it may go on. Otherwise it prints
// the usage (to standard output for --help, with the problem to standard error otherwise) and ends the program
// (status 0 for --help, 2 for a refusal). `usage` is the part after the program's name, e.g. "OUT_DIR"; `what`
// says in one line what the generator makes.
inline std::vector<std::string> operandsOrExit(int argc, char** argv, std::string_view usage, std::string_view what,
                                               std::size_t least, std::size_t most) {
  const std::string name = argc > 0 ? argv[0] : "generator";
  const CommandLine line = readCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), least, most);
  if (line.action == CommandLine::Action::Run) return line.operands;
  const std::string text = "usage: " + name + " " + std::string(usage) + "\n" + std::string(what) + "\n";
  if (line.action == CommandLine::Action::Help) {
    std::fputs(text.c_str(), stdout);
    std::exit(0);
  }
  std::fprintf(stderr, "%s: %s\n%s", name.c_str(), line.problem.c_str(), text.c_str());
  std::exit(2);
}

}  // namespace tresvin::gen
