// Timers, the blocking wait, posted work and the panel reveal under the virtual clock.
#include <string>
#include <thread>
#include <vector>

#include "headless.hpp"

namespace {

using Timing = Headless;

TEST_F(Timing, TicksComeInOrderAndNoFasterThanEvery15Ms) {
  std::vector<std::pair<std::string, std::int64_t>> ticks;
  std::int64_t t0 = app->now();
  tk::Timer fast(1);  // as fast as the timer can tick
  tk::Timer slow(40);
  tk::Timer even(15);
  for (auto [t, n] : {std::pair{&fast, "fast"}, std::pair{&slow, "slow"}, std::pair{&even, "even"}}) {
    t->onTimer = [&ticks, &t0, this, name = std::string(n)] { ticks.emplace_back(name, app->now() - t0); };
  }
  fast.setEnabled(true);
  slow.setEnabled(true);
  even.setEnabled(true);
  app->runFor(60);
  std::vector<std::pair<std::string, std::int64_t>> want = {
      {"fast", 15}, {"even", 15}, {"fast", 30}, {"even", 30}, {"slow", 40}, {"fast", 45}, {"even", 45}, {"fast", 60}, {"even", 60}};
  EXPECT_EQ(ticks, want);
}

TEST_F(Timing, EnablingAndNewIntervalsStartTheCountAnew) {
  std::vector<std::int64_t> ticks;
  tk::Timer t(100);
  t.onTimer = [&] { ticks.push_back(app->now()); };
  std::int64_t t0 = app->now();
  t.setEnabled(true);
  app->runFor(50);
  t.setInterval(100);  // restarts at t0 + 50
  app->runFor(120);
  t.setEnabled(false);
  app->runFor(500);
  t.setInterval(0);
  t.setEnabled(true);  // interval 0 never ticks
  app->runFor(500);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0] - t0, 150);
  // A tick may change its own interval (the idle blink does).
  ticks.clear();
  t.setInterval(1000);
  t.onTimer = [&] {
    ticks.push_back(app->now());
    t.setInterval(2500);
  };
  t0 = app->now();
  app->runFor(6000);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{t0 + 1000, t0 + 3500, t0 + 6000}));
}

TEST_F(Timing, TickDueDuringAHandlerWaitsAndIsNotRepeated) {
  tk::Timer t(15, true);
  int ticks = 0;
  t.onTimer = [&] { ++ticks; };
  tk::PictureBox box(*form, 0, 0, 10, 10);
  box.onClick = [&] { tk::Sleep(200); };
  app->injectClick(*form, 5, 5);
  app->processPending();  // the click's handler blocks 200 ms; meanwhile 13 ticks fell due
  EXPECT_EQ(ticks, 1);
  app->runFor(14);
  EXPECT_EQ(ticks, 1);
  app->runFor(1);
  EXPECT_EQ(ticks, 2);
}

TEST_F(Timing, InputDuringABlockingWaitIsHandledAfterwardsInOrder) {
  tk::PictureBox a(*form, 0, 0, 10, 10);
  tk::PictureBox b(*form, 20, 0, 10, 10);
  std::vector<std::string> log;
  std::int64_t sleepEnd = 0;
  tk::Timer timer(15);
  timer.onTimer = [&] { log.push_back("tick@" + std::to_string(app->now() - sleepEnd)); timer.setEnabled(false); };
  a.onClick = [&] {
    std::int64_t start = app->now();
    app->at(start + 50, [&] { app->injectClick(*form, 25, 5); });
    app->at(start + 100, [&] { app->injectKey(*form, tk::Key::Enter); });
    app->at(start + 150, [&] { app->injectClick(*form, 5, 5); });
    timer.setEnabled(true);
    tk::Sleep(300);
    sleepEnd = app->now();
    log.push_back("slept " + std::to_string(sleepEnd - start));
    a.onClick = [&] { log.push_back("a@" + std::to_string(app->now() - sleepEnd)); };
  };
  b.onClick = [&] { log.push_back("b@" + std::to_string(app->now() - sleepEnd)); };
  form->setKeyPreview(true);
  form->onKeyPress = [&](int k) { log.push_back("key " + std::to_string(k) + "@" + std::to_string(app->now() - sleepEnd)); };
  app->injectClick(*form, 5, 5);
  app->runFor(400);
  EXPECT_EQ(log, (std::vector<std::string>{"slept 300", "b@0", "key 13@0", "a@0", "tick@0"}));
}

TEST_F(Timing, PostedWorkRunsOnTheUiThreadInOrderAndWaitsDuringSleep) {
  std::vector<int> order;
  std::thread::id ui = std::this_thread::get_id();
  bool onUi = true;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      app->post([&, i] {
        order.push_back(i);
        onUi = onUi && std::this_thread::get_id() == ui;
      });
    }
  });
  worker.join();
  tk::Sleep(10);
  EXPECT_TRUE(order.empty());
  app->processPending();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(onUi);
}

TEST_F(Timing, WindowStateChangesRunTheResizeHandler) {
  tk::Window second("second", 100, 100);
  std::vector<tk::WindowState> seen;
  second.onResize = [&] { seen.push_back(second.windowState()); };
  second.setVisible(true);  // the first showing
  second.setVisible(false);
  second.setVisible(true);
  second.setWindowState(tk::WindowState::Minimized);  // at once, inside the call
  EXPECT_EQ(seen.size(), 2u);
  app->injectMinimize(second);  // the window system reports what already happened: nothing new
  app->injectRestore(second);   // from the task bar
  app->injectRestore(second);
  app->processPending();
  EXPECT_EQ(seen, (std::vector<tk::WindowState>{tk::WindowState::Normal, tk::WindowState::Minimized,
                                                 tk::WindowState::Normal}));
}

class Reveal : public Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    target = std::make_unique<tk::PictureBox>(*form, 23, 23, 452, 437);
    target->setBackColor(tk::RGB(10, 20, 30));
    app->processPending();
  }
  void TearDown() override {
    target.reset();
    Headless::TearDown();
  }
  std::unique_ptr<tk::PictureBox> target;
};

TEST_F(Reveal, TakesAboutEightTenthsOfASecondAndShowsItsSteps) {
  tk::Picture pic = rows(452, 437);
  std::vector<tk::Pixels> frames;
  std::int64_t start = app->now();
  for (int ms : {100, 400, 700}) app->at(start + ms, [&] { frames.push_back(form->snapshot()); });
  int clicks = 0;
  std::int64_t clickedAt = 0;
  target->onClick = [&] {
    ++clicks;
    clickedAt = app->now();
  };
  app->at(start + 50, [&] { app->injectClick(*form, 100, 100); });
  target->setPicture(pic);
  tk::revealPanel(*target, pic, 1, 1);
  std::int64_t took = app->now() - start;
  EXPECT_GE(took, 800);
  EXPECT_LE(took, 820);
  EXPECT_EQ(clicks, 0);  // no input while it runs
  app->processPending();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickedAt, start + took);

  ASSERT_EQ(frames.size(), 3u);
  // A frame shows the first k copies of the plan, k no more than the copies due by its time and no fewer than
  // those due one display frame earlier. Above the current row the rows show copies of it; row 0 keeps the old
  // back colour.
  tk::RevealPlan plan = tk::revealPlan(452, 437, 452, 437, 1, 1);
  std::vector<int> shows(437, -1);
  std::size_t k = 0;
  auto colourOf = [](int row) { return row < 0 ? tk::RGB(10, 20, 30) : tk::RGB(row & 0xff, (255 - row) & 0xff, 7); };
  auto matches = [&](const tk::Pixels& f) {
    for (int y = 0; y < 437; ++y) {
      if (f.at(23 + 200, 23 + y) != colourOf(shows[static_cast<std::size_t>(y)])) return false;
    }
    return true;
  };
  int i = 0;
  for (int ms : {100, 400, 700}) {
    auto most = static_cast<std::size_t>(ms * 1000 / tk::kRevealCopyMicroseconds);
    auto least = static_cast<std::size_t>((ms - 20) * 1000 / tk::kRevealCopyMicroseconds);
    bool found = false;
    for (; k <= most && !found; ++k) {
      if (k >= least && matches(frames[static_cast<std::size_t>(i)])) found = true;
      if (!found) shows[static_cast<std::size_t>(plan.copies[k].to)] = plan.copies[k].from;
    }
    EXPECT_TRUE(found) << "frame at " << ms << " ms";
    EXPECT_EQ(frames[static_cast<std::size_t>(i)].at(23 + 200, 23), tk::RGB(10, 20, 30));
    ++i;
  }
  // Afterwards the target is painted normally: its own picture, row 0 too.
  tk::Pixels after = form->snapshot();
  EXPECT_EQ(after.at(23, 23), tk::RGB(0, 255, 7));
  EXPECT_EQ(after.at(23 + 451, 23 + 436), tk::RGB(436 & 0xff, (255 - 436) & 0xff, 7));
}

TEST_F(Reveal, StepsSetTheSpeed) {
  tk::Picture pic = rows(452, 437);
  std::vector<std::int64_t> took;
  for (auto [a, b] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}}) {
    std::int64_t start = app->now();
    tk::revealPanel(*target, pic, a, b);
    took.push_back(app->now() - start);
  }
  EXPECT_NEAR(static_cast<double>(took[1]), took[0] / 2.0, 20);
  EXPECT_NEAR(static_cast<double>(took[2]), took[0] / 4.0, 20);
}

TEST_F(Reveal, SmallerPictureDrawsOnlyItsOwnColumnsAndRows) {
  tk::Picture pic = rows(100, 50);
  tk::revealPanel(*target, pic, 1, 1);
  tk::Pixels mid = form->snapshot();  // the last frame of the effect, before the next repaint
  EXPECT_EQ(mid.at(23 + 150, 23 + 20), tk::RGB(10, 20, 30));  // right of the picture: untouched
  EXPECT_EQ(mid.at(23 + 50, 23 + 200), tk::RGB(10, 20, 30));  // below it: untouched
  EXPECT_EQ(mid.at(23 + 50, 23 + 0), tk::RGB(10, 20, 30));    // target row 0: never drawn
  EXPECT_EQ(mid.at(23 + 50, 23 + 20), tk::RGB(20, 235, 7));   // inside: its own row

  // A one-row picture draws nothing and takes no time.
  std::int64_t start = app->now();
  tk::revealPanel(*target, rows(100, 1), 1, 1);
  EXPECT_EQ(app->now(), start);
}

TEST_F(Reveal, ChildBoxesStayInFront) {
  tk::PictureBox yes(*target, 47, 314, 89, 52);
  yes.setBackColor(tk::RGB(200, 0, 0));
  tk::Pixels mid;
  app->at(app->now() + 400, [&] { mid = form->snapshot(); });
  tk::revealPanel(*target, rows(452, 437), 1, 2);
  EXPECT_EQ(mid.at(23 + 60, 23 + 330), tk::RGB(200, 0, 0));
}

}  // namespace
