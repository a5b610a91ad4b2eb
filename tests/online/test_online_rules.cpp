// The score server's addresses and its answer to a submission, as the game makes and reads them.
#include <gtest/gtest.h>

#include "flow/online_rules.hpp"

using namespace tresvin::flow;

namespace {

TEST(Submit, Urls) {
  EXPECT_EQ(resetUrl("http://h"), "http://h/Tresvin/reset.php");
  EXPECT_EQ(submitUrl("http://h", 5, "a b", "unknow"),
            "http://h/Tresvin/submit-score.php?score=5&name=a%20b&address=unknow");
  EXPECT_EQ(rankingUrl("http://h", "abc"), "http://h/Tresvin/internet-score-ranking.php?mc=abc");
  EXPECT_EQ(rankingUrl("http://h", ""), "http://h/Tresvin/internet-score-ranking.php?mc=");
  EXPECT_EQ(rankingUrl("http://h"), "http://h/Tresvin/internet-score-ranking.php");
}

TEST(Submit, TheGameRecordGoesAlongWhenThereIsOne) {
  EXPECT_EQ(submitUrl("http://h", -60, "Zoë", "a&b", "AbC-_9"),
            "http://h/Tresvin/submit-score.php?score=-60&name=Zo%C3%AB&address=a%26b&game=AbC-_9");
}

TEST(Submit, ReplyParsing) {
  struct Case {
    const char* reply;
    bool ok;
    const char* rank;
    const char* key;
  };
  for (const Case& k : {Case{"17#abc", true, "17", "abc"}, Case{"17#", true, "17", ""},
                        Case{"4#a#b", true, "4", "a#b"}, Case{"  9#f00\r\n", true, "9", "f00"},
                        Case{"", false, "", ""}, Case{"17", false, "", ""}, Case{"#abc", false, "", ""},
                        Case{"<html>error</html>#x", false, "", ""}, Case{"12345678901#x", false, "", ""}}) {
    const auto r = parseSubmitReply(k.reply);
    ASSERT_EQ(r.has_value(), k.ok) << k.reply;
    if (r) {
      EXPECT_EQ(r->rank, k.rank);
      EXPECT_EQ(r->key, k.key);
    }
  }
}

}  // namespace
