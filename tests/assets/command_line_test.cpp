// The generators' command line: operands, --help, and options they do not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"

namespace {

using tresvin::gen::CommandLine;
using tresvin::gen::readCommandLine;
using Action = CommandLine::Action;
using Args = std::vector<std::string>;

TEST(GeneratorCommandLine, Cases) {
  struct Case {
    Args args;
    std::size_t least, most;
    Action action;
    Args operands;
    std::string problem;
  };
  const Case cases[] = {
      {{"out"}, 1, 1, Action::Run, {"out"}, ""},
      {{"--help"}, 1, 1, Action::Help, {}, ""},
      {{"-h"}, 1, 1, Action::Help, {}, ""},
      {{"out", "--help"}, 1, 1, Action::Help, {}, ""},
      {{"--bogus"}, 1, 1, Action::Refuse, {}, "unknown option --bogus"},
      {{"-x", "out"}, 1, 1, Action::Refuse, {"out"}, "unknown option -x"},
      {{"--bogus", "--help"}, 1, 1, Action::Help, {}, ""},
      {{}, 1, 1, Action::Refuse, {}, "too few arguments"},
      {{"a", "b"}, 1, 1, Action::Refuse, {"a", "b"}, "too many arguments"},
      {{"--", "--help"}, 1, 1, Action::Run, {"--help"}, ""},  // a folder that really is named --help
      {{"--", "-x"}, 1, 1, Action::Run, {"-x"}, ""},
      {{"-"}, 1, 1, Action::Run, {"-"}, ""},
      {{"in.mid", "out.wav"}, 2, 3, Action::Run, {"in.mid", "out.wav"}, ""},
      {{"in.mid", "out.wav", "0.8"}, 2, 3, Action::Run, {"in.mid", "out.wav", "0.8"}, ""},
      {{"in.mid"}, 2, 3, Action::Refuse, {"in.mid"}, "too few arguments"},
  };
  for (const Case& c : cases) {
    const CommandLine line = readCommandLine(c.args, c.least, c.most);
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.operands, c.operands) << shown;
    EXPECT_EQ(line.problem, c.problem) << shown;
  }
}

}  // namespace
