// Pure parts of the toolkit: the reveal row plan, text editing, prompt lines, fonts.
#include <gtest/gtest.h>

#include <set>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/text_edit.hpp"
#include "toolkit/dialogs.hpp"
#include "toolkit/reveal.hpp"

namespace tk = tresvin::toolkit;
using tk::detail::TextEdit;

TEST(RevealPlan, CopyCountIsAboutHSquaredOverTwoAB) {
  struct Case {
    int a, b;
  };
  for (Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{2, 2}}) {
    tk::RevealPlan plan = tk::revealPlan(452, 437, 452, 437, c.a, c.b);
    double expected = 437.0 * 437.0 / (2.0 * c.a * c.b);
    EXPECT_NEAR(static_cast<double>(plan.copies.size()), expected, expected * 0.01 + 437) << c.a << "," << c.b;
    EXPECT_EQ(plan.width, 452);
  }
  // Steps 1 and 1: rows 436 .. 1, row r copied to itself and every row above it: 436 * 437 / 2.
  EXPECT_EQ(tk::revealPlan(452, 437, 452, 437, 1, 1).copies.size(), 436u * 437u / 2u);
}

TEST(RevealPlan, OrderFollowsThePasses) {
  // A 5-row picture, steps 1 and 2: row 5 lies outside; then 4 -> 4, 3, 1; 3 -> 3, 2; 2 -> 2, 1; 1 -> 1.
  tk::RevealPlan plan = tk::revealPlan(3, 5, 3, 5, 1, 2);
  std::vector<tk::RowCopy> want = {{4, 4}, {4, 3}, {4, 1}, {3, 3}, {3, 2}, {2, 2}, {2, 1}, {1, 1}};
  EXPECT_EQ(plan.copies, want);
  // Outer step 2 from row 5: 5 (outside), 3 -> 3, 2, 1; 1 -> 1.
  plan = tk::revealPlan(3, 5, 3, 5, 2, 1);
  want = {{3, 3}, {3, 2}, {3, 1}, {1, 1}};
  EXPECT_EQ(plan.copies, want);
}

TEST(RevealPlan, SmallerPictureDrawsOnlyItsOwnRowsAndColumns) {
  tk::RevealPlan plan = tk::revealPlan(100, 50, 452, 437, 1, 1);
  EXPECT_EQ(plan.width, 100);
  for (const tk::RowCopy& c : plan.copies) {
    EXPECT_LT(c.from, 50);
    EXPECT_LT(c.to, 50);
  }
  EXPECT_EQ(plan.copies.size(), 49u * 50u / 2u);
}

TEST(RevealPlan, TallerPictureIsClippedToTheTarget) {
  // Picture row 10 exists but target row 10 does not: it is copied only onto the rows above.
  tk::RevealPlan plan = tk::revealPlan(20, 30, 10, 10, 1, 1);
  EXPECT_EQ(plan.width, 10);
  ASSERT_FALSE(plan.copies.empty());
  EXPECT_EQ(plan.copies.front(), (tk::RowCopy{10, 9}));
  for (const tk::RowCopy& c : plan.copies) EXPECT_LT(c.to, 10);
}

TEST(RevealPlan, NothingToDraw) {
  EXPECT_TRUE(tk::revealPlan(50, 1, 50, 50, 1, 1).copies.empty());  // a one-row picture
  EXPECT_TRUE(tk::revealPlan(0, 0, 50, 50, 1, 1).copies.empty());
  EXPECT_TRUE(tk::revealPlan(50, 50, 0, 0, 1, 1).copies.empty());
}

TEST(RevealPlan, TargetRowZeroIsNeverDrawnAndEveryOtherRowIs) {
  for (int a : {1, 2}) {
    for (int b : {1, 2}) {
      tk::RevealPlan plan = tk::revealPlan(10, 40, 10, 40, a, b);
      std::set<int> drawn;
      for (const tk::RowCopy& c : plan.copies) {
        EXPECT_GE(c.to, 1);
        EXPECT_GE(c.from, c.to);
        drawn.insert(c.to);
      }
      // With an inner step of 1 every row from 1 up to the first picture row is drawn: row 39 with an outer
      // step of 1; with 2 the first pass starts at the missing row 40 and the next at 38.
      if (b == 1) {
        EXPECT_EQ(drawn.size(), a == 1 ? 39u : 38u);
      }
    }
  }
}

TEST(TextEdit, CountsCharactersNotBytes) {
  EXPECT_EQ(tk::detail::utf8Length("Zoë"), 3);
  EXPECT_EQ(tk::detail::utf8Length("日本"), 2);
  EXPECT_EQ(tk::detail::utf8Offset("Zoë!", 3), 4u);
  EXPECT_EQ(tk::detail::utf8Decode("Zoë"), std::u32string(U"Zoë"));
  EXPECT_EQ(tk::detail::utf8Decode("a\xff" "b"), std::u32string(U"a\uFFFDb"));
}

TEST(TextEdit, LimitOfFifteenCharacters) {
  TextEdit e;
  e.setLimit(15);
  EXPECT_TRUE(e.insert("Zoë Zoë Zoë Zoë Zoë"));
  EXPECT_EQ(e.text, "Zoë Zoë Zoë Zoë");
  EXPECT_EQ(e.caret, 15);
  EXPECT_FALSE(e.insert("x"));
  EXPECT_TRUE(e.backspace());
  EXPECT_EQ(e.text, "Zoë Zoë Zoë Zo");
  EXPECT_TRUE(e.insert("ëëë"));  // only one fits
  EXPECT_EQ(e.text, "Zoë Zoë Zoë Zoë");
  e.setText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(e.text, "ABCDEFGHIJKLMNO");
}

TEST(TextEdit, CaretKeys) {
  TextEdit e;
  e.setText("Zoë");
  e.home();
  EXPECT_TRUE(e.del());
  EXPECT_EQ(e.text, "oë");
  e.end();
  e.left();
  EXPECT_TRUE(e.insert("é"));
  EXPECT_EQ(e.text, "oéë");
  EXPECT_EQ(e.caret, 2);
  e.right();
  e.right();
  EXPECT_EQ(e.caret, 3);
  EXPECT_FALSE(e.del());
  EXPECT_TRUE(e.backspace());
  EXPECT_EQ(e.text, "oé");
  e.home();
  EXPECT_FALSE(e.backspace());
  e.left();
  EXPECT_EQ(e.caret, 0);
  EXPECT_FALSE(e.insert("\x1b\r\n\t"));  // control characters are not text
}

TEST(PromptLines, BreaksAndWrapping) {
  auto chars = [](const std::string& s) { return static_cast<int>(s.size()); };
  std::string prompt = "Note:\n\r\n\rLet global players know Where you're from! Enter your address here:";
  auto lines = tk::promptLines(prompt, 30, chars);
  std::vector<std::string> want = {"Note:", "", "Let global players know Where", "you're from! Enter your", "address here:"};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(tk::promptLines("a\r\nb\rc\nd", 100, chars), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(tk::promptLines("averyveryverylongword x", 5, chars), (std::vector<std::string>{"averyveryverylongword", "x"}));
  EXPECT_EQ(tk::promptLines("", 5, chars), (std::vector<std::string>{""}));
}

TEST(Fonts, FacesSizesAndFiles) {
  // One table of stand-ins serves the game's faces and the web view's families alike.
  EXPECT_EQ(tk::detail::standInFamily("Tahoma"), "dejavu sans");
  EXPECT_EQ(tk::detail::standInFamily("Arial"), "liberation sans");
  EXPECT_EQ(tk::detail::standInFamily("Courier New"), "liberation mono");
  EXPECT_EQ(tk::detail::standInFamily("Some Face"), "some face");
  EXPECT_EQ(tk::detail::pixelSize(9.75), 13);
  EXPECT_EQ(tk::detail::pixelSize(10.5), 14);
  EXPECT_EQ(tk::detail::pixelSize(18), 24);
  EXPECT_NE(tk::detail::fontFile("Tahoma", true).find("DejaVuSans-Bold"), std::string::npos);
  EXPECT_NE(tk::detail::fontFile("Arial", false).find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(tk::detail::fontFile("Courier New", true).find("LiberationMono-Bold"), std::string::npos);
}
