#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "commands/command.hpp"
#include "flow/layout.hpp"

using namespace tresvin::commands;

TEST(Commands, EachButtonIndexHasItsCommand) {
  struct Case {
    int index;
    Command command;
    const char* parent;  // where its button sits
  };
  const Case cases[] = {
      {0, Command::Website, "Form1"},
      {1, Command::Help, "Form1"},
      {2, Command::NewGame, "Form1"},
      {3, Command::Undo, "Form1"},
      {4, Command::Ranking, "Form1"},
      {5, Command::Exit, "Form1"},
      {6, Command::QuitYes, "Picture9"},
      {7, Command::QuitNo, "Picture9"},
      {8, Command::NewGameNo, "Picture5"},
      {9, Command::NewGameYes, "Picture5"},
      {10, Command::ContactUs, "Form1"},
      {11, Command::About, "Form1"},
      {12, Command::InternetRanking, "Picture8"},
      {13, Command::Minimise, "Form1"},
  };
  static_assert(std::size(cases) == kCommandCount);
  for (const Case& c : cases) {
    EXPECT_EQ(commandOf(c.index), c.command) << c.index;
    EXPECT_EQ(buttonIndex(c.command), c.index);
    const auto button = tresvin::flow::element("Picture2(" + std::to_string(c.index) + ")");
    ASSERT_TRUE(button) << c.index;
    EXPECT_EQ(button->parent, c.parent) << c.index;
  }
  EXPECT_EQ(commandOf(-1), std::nullopt);
  EXPECT_EQ(commandOf(kCommandCount), std::nullopt);
}
