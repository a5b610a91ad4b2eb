#include "pictures/scenes.hpp"

#include <cmath>
#include <string>

#include "art/characters.hpp"
#include "art/palette.hpp"
#include "art/ui.hpp"
#include "pictures/layout.hpp"

namespace tresvin::pictures {

namespace {

using namespace art;
using layout::Box;

constexpr Colour kWhite = rgb(0xFFFFFF);

Canvas crop(const Canvas& from, const Box& b) { return from.crop(b.x, b.y, b.w, b.h); }

// ---- lettering used across pictures ----

Lettering headline(double px) {
  return {Font::SansBold, px, rgb(0xFFF3B0), palette::coral, palette::ink, std::max(1.5, px * 0.08), 0.5,
          std::max(1.0, px * 0.06)};
}

void body_text(cairo_t* cr, std::string_view s, double cx, double y, double width, double px = 15) {
  text(cr, Font::Sans, px, s, cx, y, palette::ink, Align::Centre, width);
}

// ---- title screen ----

Canvas title_base() {
  Canvas c(640, 480);
  cairo_t* cr = c.cr();
  title_stage(cr, 640, 480);
  logo(cr, 320, kTitleLogoY, kTitleLogoSize);
  title_tagline(cr);
  // The cast stands where the mode banners appear.
  for (const TitleActor& a : kTitleCast) {
    ground_shadow(cr, a);
    bubble(cr, a.kind, a.x, a.y, a.r, a.kind == 5 ? Mood::Calm : Mood::Lively);
  }
  for (const auto& s : kTitleSparkles) sparkle(cr, s[0], s[1], s[2]);
  text(cr, Font::Sans, 10, "Esc hides the game \u2022 all art, sound and music made by Tresvin's own programs", 320,
       463, with_alpha(palette::cream, 0.55), Align::Centre);
  return c;
}

constexpr const char* kStartLabels[3] = {"BEGINNER MODE", "EXPERT MODE", "EXIT TO WINDOWS"};

Canvas start_button(const Canvas& base, int k, bool lit) {
  Canvas c = crop(base, layout::kTitleButtons[k]);
  cairo_t* cr = c.cr();
  // A soft shadow under the button.
  rounded_rect(cr, 3, 5, 343, 38, 19);
  set_source(cr, with_alpha(rgb(0x05040F), 0.45));
  cairo_fill(cr);
  pill(cr, 2, 1, 345, 40, kStartLabels[k], Font::SansBold, 19, lit ? Look::Hover : Look::Idle);
  // A face marks each mode; the exit button gets a small door arrow.
  const double cy = 21;
  if (k < 2) {
    bubble(cr, k == 0 ? 1 : 2, 26, cy, 13, lit ? Mood::Lively : Mood::Calm);
    bubble(cr, k == 0 ? 4 : 5, 323, cy, 13, lit ? Mood::Lively : Mood::Calm);
  } else {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_source(cr, lit ? palette::ink : palette::cream);
    cairo_set_line_width(cr, 2.5);
    for (double x : {20.0, 317.0}) {
      cairo_move_to(cr, x, cy);
      cairo_line_to(cr, x + 13, cy);
      cairo_move_to(cr, x + 8, cy - 5);
      cairo_line_to(cr, x + 13, cy);
      cairo_line_to(cr, x + 8, cy + 5);
      cairo_stroke(cr);
    }
  }
  return c;
}

Canvas title(const Canvas& base) {
  Canvas c = base.crop(0, 0, 640, 480);
  for (int k = 0; k < 3; ++k) {
    const Box& b = layout::kTitleButtons[k];
    c.paint(start_button(base, k, false), b.x, b.y);
  }
  return c;
}

Canvas banner(const Canvas& base, int k) {
  Canvas c = crop(base, layout::kBanner);
  cairo_t* cr = c.cr();
  card(cr, 0, 0, 548, 120, 14);
  bubble(cr, k == 0 ? 1 : 2, 62, 57, 38, Mood::Cheer);
  if (k == 1) bubble(cr, 5, 100, 86, 14, Mood::Calm);
  lettering(cr, headline(26), k == 0 ? "BEGINNER MODE" : "EXPERT MODE", 120, 12, Align::Left);
  const char* line = k == 0 ? "More bombs and friendlier boards: a relaxed game to learn the ropes. "
                              "Beginner scores are not ranked online and stay off the best-score table."
                            : "Fewer bombs, and never two side by side. Expert scores enter the table of the "
                              "eight best and can be ranked online and compared with other players.";
  text(cr, Font::Sans, 13.5, line, 120, 50, palette::ink, Align::Left, 410);
  return c;
}

// ---- game screen ----

struct Counter {
  int kind;
  Colour bar, edge;
};
// Bars in the colour of their kind, light or dark so that the counter's own text colour reads well on them.
const Counter kCounters[5] = {
    {1, rgb(0xFFF0A0), rgb(0xD98E00)},  // red digits
    {2, rgb(0x8E1520), rgb(0xFF8A7A)},  // pale yellow digits
    {3, rgb(0xE6E8EC), rgb(0x7A8190)},  // brown digits
    {4, rgb(0xDDF6CD), rgb(0x3C9A48)},  // teal digits
    {5, rgb(0x26262F), rgb(0x8E90A4)},  // light grey digits
};

void board(cairo_t* cr) {
  // Frame.
  rounded_rect(cr, 15.5, 15.5, 467, 452, 10);
  vertical_gradient(cr, 15, 468, rgb(0xFFD978), palette::gold_deep);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  rounded_rect(cr, 19.5, 19.5, 459, 444, 7);
  set_source(cr, rgb(0x7A4E12));
  cairo_stroke(cr);
  // Sand bed with the grout between cells.
  cairo_rectangle(cr, 23, 23, 452, 437);
  set_source(cr, palette::sand_deep);
  cairo_fill(cr);
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      const double x = layout::cell_x(col), y = layout::cell_y(row);
      cairo_rectangle(cr, x, y, 25, 25);
      set_source(cr, palette::sand_hollow);
      cairo_fill(cr);
      // An empty cell looks like a shallow hollow: shade along its top and left edge.
      cairo_move_to(cr, x + 0.5, y + 24.5);
      cairo_line_to(cr, x + 0.5, y + 0.5);
      cairo_line_to(cr, x + 24.5, y + 0.5);
      set_source(cr, with_alpha(rgb(0x9C7A3C), 0.45));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  // Inner shadow under the frame.
  cairo_rectangle(cr, 23, 23, 452, 2);
  cairo_rectangle(cr, 23, 23, 2, 437);
  set_source(cr, with_alpha(palette::ink, 0.25));
  cairo_fill(cr);
}

void side_label(cairo_t* cr, std::string_view s, double x, double y) {
  Lettering l{Font::SansBold, 11, palette::cream, palette::gold, palette::ink, 1.2, 0.8, 0};
  lettering(cr, l, s, x, y, Align::Left);
}

Canvas screen_base(bool counter_faces) {
  Canvas c(640, 480);
  cairo_t* cr = c.cr();
  stage(cr, 640, 480, 11);
  board(cr);
  // Side column.
  rounded_rect(cr, 486.5, 30.5, 149, 441, 10);
  set_source(cr, with_alpha(rgb(0x0B0A24), 0.45));
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(palette::gold, 0.6));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Best-score strip along the top.
  rounded_rect(cr, 486.5, 1.5, 127, 24, 6);
  set_source(cr, with_alpha(rgb(0x0B0A24), 0.55));
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(palette::gold, 0.6));
  cairo_stroke(cr);
  side_label(cr, "BEST", 494, 6);
  inset(cr, 553, 3, 60, 20, 4, palette::cream);
  // Small logo.
  Lettering small{Font::SansBold, 25, palette::cream, palette::gold, palette::ink, 1.6, 0.5, 1.5};
  lettering(cr, small, "Tresvin", 561, 39, Align::Centre);
  // Score box.
  side_label(cr, "SCORE", 494, 166);
  inset(cr, 561, 161, 62, 22, 4, rgb(0x14112E));
  // Per-kind counters, each beside a small picture of its kind where its big face appears.
  for (int i = 0; i < 5; ++i) {
    const Counter& k = kCounters[i];
    const double y = layout::kCounterY[i];
    rounded_rect(cr, layout::kCounterX - 2.5, y - 1.5, 45, 19, 6);
    vertical_gradient(cr, y - 2, y + 18, mix(k.bar, kWhite, 0.25), k.bar);
    cairo_fill_preserve(cr);
    set_source(cr, k.edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (counter_faces) {
      const Box& f = layout::kBigFace[k.kind - 1];
      bubble(cr, k.kind, f.x + f.w / 2.0, y + 8, 10, Mood::Calm);
    }
  }
  // Sound switches sit on a little shelf.
  rounded_rect(cr, 512.5, 442.5, 95, 27, 5);
  set_source(cr, with_alpha(rgb(0x05040F), 0.5));
  cairo_fill(cr);
  return c;
}

enum class SwitchState { On, Off };

Canvas switch_picture(const Canvas& base, int index, SwitchState state) {
  Canvas c = crop(base, layout::kSwitch[index]);
  cairo_t* cr = c.cr();
  rounded_rect(cr, 0, 0, 88, 11, 5.5);
  set_source(cr, rgb(0x1A1638));
  cairo_fill(cr);
  text(cr, Font::SansBold, 8, index == 0 ? "MUSIC" : "BGM", 5, 0, palette::cream);
  const bool on = state == SwitchState::On;
  // ON lamp.
  rounded_rect(cr, 44, 1, 18, 9, 4.5);
  set_source(cr, on ? rgb(0x8EE05A) : rgb(0x2C284A));
  cairo_fill(cr);
  text(cr, Font::SansBold, 7, "ON", 53, 1, on ? palette::ink : with_alpha(palette::cream, 0.45), Align::Centre);
  // OFF lamp.
  rounded_rect(cr, 64, 1, 22, 9, 4.5);
  set_source(cr, on ? rgb(0x2C284A) : palette::coral);
  cairo_fill(cr);
  text(cr, Font::SansBold, 7, "OFF", 75, 1, on ? with_alpha(palette::cream, 0.45) : palette::ink, Align::Centre);
  return c;
}

Canvas side_button(const Canvas& base, int index, Look look) {
  const Box& b = layout::kButton[index];
  Canvas c = crop(base, b);
  const bool small = b.h == 14;
  pill(c.cr(), 0, 0, b.w, b.h, layout::kButtonLabel[index], Font::SansBold, small ? 8.5 : 10, look);
  return c;
}

Canvas minimise_button(const Canvas& base, Look look) {
  Canvas c = crop(base, layout::kButton[13]);
  cairo_t* cr = c.cr();
  const Colour top = look == Look::Idle ? palette::plum_light : rgb(0xFFB46B);
  const Colour bottom = look == Look::Idle ? palette::plum : look == Look::Hover ? palette::coral : palette::coral_deep;
  rounded_rect(cr, 1.5, 1.5, 18, 18, 4);
  vertical_gradient(cr, 1, 20, top, bottom);
  cairo_fill_preserve(cr);
  set_source(cr, look == Look::Idle ? palette::gold_deep : palette::gold);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const double dy = look == Look::Pressed ? 1 : 0;
  cairo_rectangle(cr, 6, 13 + dy, 9, 2);
  set_source(cr, look == Look::Idle ? palette::cream : palette::ink);
  cairo_fill(cr);
  return c;
}

Canvas screen(const Canvas& base) {
  Canvas c = base.crop(0, 0, 640, 480);
  for (int i : {0, 1, 2, 3, 4, 5, 10, 11}) {
    const Box& b = layout::kButton[i];
    c.paint(side_button(base, i, Look::Idle), b.x, b.y);
  }
  c.paint(minimise_button(base, Look::Idle), layout::kButton[13].x, layout::kButton[13].y);
  for (int i = 0; i < 2; ++i) c.paint(switch_picture(base, i, SwitchState::On), layout::kSwitch[i].x, layout::kSwitch[i].y);
  return c;
}

Canvas big_face(const Canvas& plain_base, int kind) {
  const Box& b = layout::kBigFace[kind - 1];
  Canvas c = crop(plain_base, b);
  cairo_t* cr = c.cr();
  if (kind == 5) {
    flash(cr, 20.5, 21, 20.5, 12);
    bubble(cr, 5, 19.5, 23, 12.5, Mood::Cheer);
  } else if (kind == 4) {
    bubble(cr, 4, b.w / 2.0, 21, 14.2, Mood::Cheer);
  } else {
    bubble(cr, kind, b.w / 2.0, 16.5, 14.6, Mood::Cheer);
  }
  return c;
}

// ---- cells ----

// A cell picture: sand with one thing drawn on it.
template <typename Draw>
Canvas sand_cell(Draw draw) {
  Canvas c(25, 25);
  set_source(c.cr(), palette::sand);
  cairo_paint(c.cr());
  draw(c.cr());
  return c;
}

Canvas cell(int kind, Mood mood) {
  return sand_cell([&](cairo_t* cr) {
    if (mood == Mood::Pop) bubble(cr, kind, 12.5, 12.5, 7.4, Mood::Pop);
    else bubble(cr, kind, 12.5, 12.3, 10.6, mood);
  });
}

// ---- overlay panels ----

Canvas panel_base(const Canvas& screen_plain) {
  Canvas c = crop(screen_plain, layout::kPanel);
  card(c.cr(), 0, 0, 452, 437, 10);
  return c;
}

// The answer badges of the two questions. Both are the same size and stand on the same line, inside the part
// that the yes and no buttons share (the no button's height): the same badge at rest, lit under the pointer,
// pushed in when pressed. `b` is the button's box on the panel; (ox, oy) is where that box's corner is drawn.
constexpr double kBadgeW = 58, kBadgeH = 22, kBadgeTop = 341;

void answer(cairo_t* cr, const Box& b, double ox, double oy, bool yes, Look look) {
  const double w = kBadgeW, h = kBadgeH;
  const double x = ox + (b.w - w) / 2, y = oy + (kBadgeTop - b.y);
  const Colour base = yes ? rgb(0x3FAE4A) : rgb(0xD8362E);
  const Colour light = yes ? rgb(0x8EE07F) : rgb(0xFF8A74);
  const Colour deep = yes ? rgb(0x1F6E2C) : rgb(0x8A1119);
  const double dy = look == Look::Pressed ? 1.5 : 0;
  cairo_save(cr);
  rounded_rect(cr, x, y + 2, w, h, h / 2);
  set_source(cr, with_alpha(palette::ink, look == Look::Pressed ? 0.2 : 0.35));
  cairo_fill(cr);
  rounded_rect(cr, x, y + dy, w, h, h / 2);
  const Colour upper = look == Look::Hover ? light : look == Look::Pressed ? base : mix(light, base, 0.45);
  const Colour lower = look == Look::Pressed ? deep : base;
  vertical_gradient(cr, y, y + h, upper, lower);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Lettering bold{Font::SansBold, 16.0, kWhite, palette::cream, palette::ink, 2.0, 1, 0};
  const char* word = yes ? "YES" : "NO";
  const TextSize size = measure(cr, bold.font, bold.px, word);
  lettering(cr, bold, word, x + w / 2, y + (h - size.height) / 2 + dy, Align::Centre);
  cairo_restore(cr);
}

void cast_row(cairo_t* cr, double cx, double cy, double r, double spacing, Mood mood) {
  for (int k = 1; k <= 5; ++k) bubble(cr, k, cx + (k - 3) * spacing, cy, r, mood);
}

Canvas question_panel(const Canvas& plain, bool quit) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(40), quit ? "Quit this game?" : "New game?", 226, 46, Align::Centre);
  if (quit) {
    bubble(cr, 3, 226, 180, 46, Mood::Sad);
    bubble(cr, 1, 132, 206, 26, Mood::Sad);
    bubble(cr, 4, 320, 206, 26, Mood::Sad);
    body_text(cr, "YES returns to the title screen; the best scores are saved.\nNO goes back to the game.", 226,
              250, 380);
  } else {
    cast_row(cr, 226, 186, 26, 70, Mood::Lively);
    body_text(cr, "YES ends this game and deals a fresh board.\nNO goes back to the game.", 226, 250, 380);
  }
  answer(cr, layout::kButton[6], layout::kButton[6].x, layout::kButton[6].y, true, Look::Idle);
  answer(cr, layout::kButton[7], layout::kButton[7].x, layout::kButton[7].y, false, Look::Idle);
  return c;
}

constexpr Box kRankingField{24, 176, 404, 226};

// The ranking panel; `with_button` draws the idle CHECK INTERNET SCORE RANKING button into it (the picture shown),
// without it the panel is the background that the button's own pictures are drawn on.
Canvas ranking_panel(const Canvas& plain, bool with_button) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(40), "Ranking", 226, 22, Align::Centre);
  bubble(cr, 1, 86, 54, 20, Mood::Cheer);
  bubble(cr, 2, 366, 54, 20, Mood::Cheer);
  text(cr, Font::Sans, 14, "The eight best expert games on this computer", 226, 90, palette::ink, Align::Centre);
  text(cr, Font::Sans, 12, "Players everywhere:", 212, 138, with_alpha(palette::ink, 0.8), Align::Right);
  if (with_button) {
    const Box& b = layout::kButton[12];
    pill(cr, b.x, b.y, b.w, b.h, layout::kButtonLabel[12], Font::Narrow, 10.5, Look::Idle);
  }
  const Box& f = kRankingField;
  inset(cr, f.x, f.y, f.w, f.h, 6, rgb(0xFFFDF3));
  // Column heads over the fixed-pitch entry rows (14-pixel Courier-style lettering, 8.4 pixels a character).
  const double adv = 8.4;
  auto head = [&](const char* s, int first, int count) {
    text(cr, Font::SansBold, 10, s, layout::kRowX + adv * (first + count / 2.0), 185, palette::gold_deep,
         Align::Centre);
  };
  head("#", 0, 2);
  head("NAME", 2, 15);
  head("SCORE", 18, 7);
  head("DATE", 26, 10);
  for (int k = 0; k < 8; ++k) {  // rules between rows, the same in every row so SEND fits beside any of them
    const double y = layout::row_y(k) + 19.5;
    cairo_move_to(cr, f.x + 8, y);
    cairo_line_to(cr, f.x + f.w - 8, y);
    set_source(cr, with_alpha(palette::gold_deep, 0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  text(cr, Font::Sans, 12, "Click the panel to close it.", 226, 410, with_alpha(palette::ink, 0.7), Align::Centre);
  return c;
}

Canvas about_panel(const Canvas& plain) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(40), "About Tresvin", 226, 28, Align::Centre);
  cast_row(cr, 226, 118, 22, 62, Mood::Calm);
  body_text(cr,
            "Click a group of touching bubbles of one kind to pop it: the bigger the group, the bigger the score. "
            "Bombs blow open their neighbours and set off every bomb they touch. Clear the board for a bonus of "
            "ten points for every move.",
            226, 162, 380, 14);
  body_text(cr,
            "Every picture, sound, tune, the intro and the help were made by Tresvin's own programs.", 226, 262,
            380, 13);
  text(cr, Font::SansBold, 13, "Tresvin 0.1", 226, 318, palette::plum, Align::Centre);
  text(cr, Font::Sans, 12, "Click to close.", 226, 400, with_alpha(palette::ink, 0.7), Align::Centre);
  return c;
}

Canvas ok_button(const Canvas& panel, bool pressed) {
  Canvas c = crop(panel, layout::kOk);
  cairo_t* cr = c.cr();
  const double dy = pressed ? 1 : 0;
  cairo_arc(cr, 20, 21.5, 17.5, 0, 2 * M_PI);
  set_source(cr, with_alpha(palette::ink, 0.35));
  cairo_fill(cr);
  cairo_arc(cr, 20, 19.5 + dy, 17.5, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(14, 12 + dy, 2, 20, 19.5 + dy, 19);
  const Colour top = pressed ? palette::coral : rgb(0xFFD98A), bottom = pressed ? palette::coral_deep : palette::coral;
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Lettering l{Font::SansBold, 14, kWhite, palette::cream, palette::ink, 1.5, 0, 0};
  lettering(cr, l, "OK", 20, 11 + dy, Align::Centre);
  return c;
}

Canvas congratulation_panel(const Canvas& plain) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(38), "Congratulations!", 226, 30, Align::Centre);
  flash(cr, 226, 170, 70, 16);
  bubble(cr, 1, 226, 170, 44, Mood::Cheer);
  sparkle(cr, 120, 140, 16);
  sparkle(cr, 336, 196, 14);
  sparkle(cr, 330, 112, 10);
  body_text(cr, "Your score is one of the eight best expert games!", 226, 258, 390, 15);
  body_text(cr, "Type your name and press OK.", 226, 284, 390, 15);
  text(cr, Font::SansBold, 13, "YOUR NAME", layout::kNameBox.x + 2, 354, palette::plum);
  const Box& n = layout::kNameBox;
  rounded_rect(cr, n.x - 3.5, n.y - 3.5, n.w + 7, n.h + 7, 5);
  set_source(cr, palette::gold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, n.x - 1.5, n.y - 1.5, n.w + 3, n.h + 3, 3);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, n.x, n.y, n.w, n.h);
  set_source(cr, rgb(0xF9F9F9));
  cairo_fill(cr);
  // A round socket for the OK button.
  const Box& ok = layout::kOk;
  cairo_arc(cr, ok.x + 20, ok.y + 20, 19.5, 0, 2 * M_PI);
  set_source(cr, with_alpha(palette::ink, 0.18));
  cairo_fill(cr);
  return c;
}

Canvas you_win_panel(const Canvas& plain) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(56), "You Win!", 226, 34, Align::Centre);
  cast_row(cr, 226, 160, 28, 74, Mood::Cheer);
  sparkle(cr, 78, 110, 12);
  sparkle(cr, 380, 118, 14);
  sparkle(cr, 300, 206, 9);
  body_text(cr, "Board cleared! Every move of this level earns a bonus of ten points.", 226, 212, 380, 15);
  body_text(cr, "Your score carries over and keeps adding up from level to level.", 226, 262, 380, 15);
  // The Next hint.
  rounded_rect(cr, 136.5, 330.5, 180, 44, 22);
  vertical_gradient(cr, 330, 375, rgb(0xFFB46B), palette::coral);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Lettering next{Font::SansBold, 22, kWhite, palette::cream, palette::ink, 2, 1, 0};
  lettering(cr, next, "NEXT", 206, 339, Align::Centre);
  cairo_move_to(cr, 262, 342);
  cairo_line_to(cr, 286, 352.5);
  cairo_line_to(cr, 262, 363);
  cairo_close_path(cr);
  set_source(cr, kWhite);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  text(cr, Font::Sans, 12, "Click the panel for the next level.", 226, 388, with_alpha(palette::ink, 0.75),
       Align::Centre);
  return c;
}

// "Click NEW GAME ..." centred on one line: the button's name in bold, as words, not as a second button.
void click_new_game(cairo_t* cr, std::string_view rest, double y) {
  constexpr double kPx = 15, kSpace = 5;
  const double a = measure(cr, Font::Sans, kPx, "Click").width;
  const double b = measure(cr, Font::SansBold, kPx, "NEW GAME").width;
  const double c = measure(cr, Font::Sans, kPx, rest).width;
  double x = 226 - (a + b + c + 2 * kSpace) / 2;
  text(cr, Font::Sans, kPx, "Click", x, y, palette::ink);
  x += a + kSpace;
  text(cr, Font::SansBold, kPx, "NEW GAME", x, y, palette::plum);
  x += b + kSpace;
  text(cr, Font::Sans, kPx, rest, x, y, palette::ink);
}

Canvas ready_panel(const Canvas& plain) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(56), "Ready?", 226, 40, Align::Centre);
  static constexpr const char* kNames[5] = {"wide eyes", "shades", "plain", "bow", "bomb"};
  for (int k = 1; k <= 5; ++k) {
    const double x = 226 + (k - 3) * 80;
    bubble(cr, k, x, 170, 26, Mood::Calm);
    text(cr, Font::SansBold, 11, kNames[k - 1], x, 204, palette::plum, Align::Centre);
  }
  body_text(cr, "Pop groups of two or more touching bubbles of one kind. Bombs blast their neighbours.", 226, 238,
            380, 14);
  click_new_game(cr, "to start.", 318);
  return c;
}

Canvas game_over_panel(const Canvas& plain) {
  Canvas c = panel_base(plain);
  cairo_t* cr = c.cr();
  lettering(cr, headline(52), "Game Over", 226, 40, Align::Centre);
  bubble(cr, 3, 226, 176, 48, Mood::Sad);
  bubble(cr, 5, 136, 206, 22, Mood::Sad);
  bubble(cr, 2, 316, 206, 24, Mood::Sad);
  body_text(cr, "No more moves. Each bubble left on the board took five points.", 226, 262, 380, 15);
  click_new_game(cr, "to play again.", 330);
  return c;
}

Canvas send_button(const Canvas& ranking, bool pressed) {
  Canvas c = crop(ranking, layout::kSend);
  pill(c.cr(), 0, 0, 41, 14, "SEND", Font::SansBold, 8.5, pressed ? Look::Pressed : Look::Hover);
  return c;
}

Canvas check_button(const Canvas& ranking, Look look) {
  const Box& b = layout::kButton[12];
  Canvas c = crop(ranking, b);
  pill(c.cr(), 0, 0, b.w, b.h, layout::kButtonLabel[12], Font::Narrow, 10.5, look);
  return c;
}

// The two questions put their answer badges in the picture itself; the buttons carry the same crop.
Canvas answer_button(const Canvas& question_plain, int index, Look look) {
  const Box& b = layout::kButton[index];
  Canvas c = crop(question_plain, b);
  const bool yes = index == 6 || index == 9;
  answer(c.cr(), b, 0, 0, yes, look);
  return c;
}

}  // namespace

std::vector<NamedPicture> all_pictures() {
  std::vector<NamedPicture> out;
  auto add = [&](std::string name, Canvas c) { out.push_back({std::move(name), std::move(c)}); };

  const Canvas tbase = title_base();
  add("title", title(tbase));
  for (int k = 0; k < 3; ++k) {
    add("start/" + std::to_string(k) + "/normal", start_button(tbase, k, false));
    add("start/" + std::to_string(k) + "/lit", start_button(tbase, k, true));
  }
  add("banner/0", banner(tbase, 0));
  add("banner/1", banner(tbase, 1));

  const Canvas sbase = screen_base(true);
  const Canvas splain = screen_base(false);
  add("screen", screen(sbase));

  // A bare panel card: the background of the answer badges of both questions.
  const Canvas plain_panel = panel_base(splain);
  const Canvas ranking = ranking_panel(splain, false);
  const Canvas congratulation = congratulation_panel(splain);
  add("panel/quit", question_panel(splain, true));
  add("panel/new-game", question_panel(splain, false));
  add("panel/ranking", ranking_panel(splain, true));
  add("panel/about", about_panel(splain));
  add("panel/congratulation", congratulation.crop(0, 0, 452, 437));
  add("panel/you-win", you_win_panel(splain));
  add("panel/ready", ready_panel(splain));
  add("panel/game-over", game_over_panel(splain));

  add("cell/0", sand_cell([](cairo_t* cr) { burst(cr, 12.5, 12.5, 12); }));
  for (int k = 1; k <= 5; ++k) add("cell/" + std::to_string(k), cell(k, Mood::Calm));
  add("cell/6", sand_cell([](cairo_t* cr) { sparkle(cr, 12.5, 12.5, 9); }));
  for (int k = 1; k <= 5; ++k) add("cell-hover/" + std::to_string(k), cell(k, Mood::Lively));
  for (int k = 1; k <= 5; ++k) add("cell-pop/" + std::to_string(k), cell(k, Mood::Pop));
  for (int k = 1; k <= 5; ++k) add("big-face/" + std::to_string(k), big_face(splain, k));

  static constexpr const char* kLooks[3] = {"idle", "hover", "pressed"};
  static constexpr Look kLook[3] = {Look::Idle, Look::Hover, Look::Pressed};
  for (int i = 0; i < 14; ++i) {
    for (int l = 0; l < 3; ++l) {
      const std::string name = "button/" + std::to_string(i) + "/" + kLooks[l];
      if (i == 13) add(name, minimise_button(sbase, kLook[l]));
      else if (i >= 6 && i <= 9) add(name, answer_button(plain_panel, i, kLook[l]));
      else if (i == 12) add(name, check_button(ranking, kLook[l]));
      else add(name, side_button(sbase, i, kLook[l]));
    }
  }
  add("switch/0/on", switch_picture(sbase, 0, SwitchState::On));
  add("switch/0/off", switch_picture(sbase, 0, SwitchState::Off));
  add("switch/1/on", switch_picture(sbase, 1, SwitchState::On));
  add("switch/1/off", switch_picture(sbase, 1, SwitchState::Off));
  add("ok/released", ok_button(congratulation, false));
  add("ok/pressed", ok_button(congratulation, true));
  add("send/released", send_button(ranking, false));
  add("send/pressed", send_button(ranking, true));

  add("cursor", cursor());
  for (int size : {16, 24, 32, 48, 64, 128, 256}) add("icon/" + std::to_string(size), icon(size));
  return out;
}

}  // namespace tresvin::pictures
