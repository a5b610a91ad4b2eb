#include "art/characters.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "art/palette.hpp"

namespace tresvin::art {

namespace {

using palette::BubbleColours;

constexpr Colour kWhite = rgb(0xFFFFFF);
constexpr Colour kMouth = rgb(0x6B1326);
constexpr Colour kTongue = rgb(0xFF7D8E);
constexpr Colour kBow = rgb(0xFF5FA8);
constexpr Colour kBowShade = rgb(0xB82A72);

double line_for(double r) { return std::max(1.0, r * 0.085); }

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void radial_fill(cairo_t* cr, double fx, double fy, double cx, double cy, double radius, Colour inner, Colour middle,
                 Colour outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 0.5, middle.r, middle.g, middle.b, middle.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The glossy body shared by every bubble: soft shadow, lit gradient, outline and a highlight.
void body(cairo_t* cr, double cx, double cy, double rx, double ry, const BubbleColours& c) {
  const double r = std::max(rx, ry);
  ellipse(cr, cx + r * 0.05, cy + r * 0.11, rx, ry);
  set_source(cr, with_alpha(palette::ink, 0.25));
  cairo_fill(cr);

  ellipse(cr, cx, cy, rx, ry);
  radial_fill(cr, cx - rx * 0.35, cy - ry * 0.42, cx - rx * 0.12, cy - ry * 0.12, r * 1.18, c.light, c.base, c.shade);
  cairo_fill_preserve(cr);
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, line_for(r));
  cairo_stroke(cr);

  cairo_save(cr);
  cairo_translate(cr, cx - rx * 0.38, cy - ry * 0.5);
  cairo_rotate(cr, -0.55);
  cairo_scale(cr, rx * 0.3, ry * 0.16);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set_source(cr, with_alpha(kWhite, 0.8));
  cairo_fill(cr);
}

void stroke_ink(cairo_t* cr, double width) {
  set_source(cr, palette::ink);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void dot_eye(cairo_t* cr, double x, double y, double rad) {
  ellipse(cr, x, y, rad, rad * 1.25);
  set_source(cr, palette::ink);
  cairo_fill(cr);
  if (rad >= 1.3) {
    cairo_arc(cr, x - rad * 0.35, y - rad * 0.45, rad * 0.38, 0, 2 * M_PI);
    set_source(cr, kWhite);
    cairo_fill(cr);
  }
}

// A big round eye: white, outlined, with a pupil looking towards (lx, ly) in -1..1.
void wide_eye(cairo_t* cr, double x, double y, double rx, double ry, double lx, double ly, double pupil) {
  ellipse(cr, x, y, rx, ry);
  set_source(cr, kWhite);
  cairo_fill_preserve(cr);
  stroke_ink(cr, std::max(0.8, rx * 0.22));
  const double px = x + lx * rx * 0.35, py = y + ly * ry * 0.35;
  cairo_arc(cr, px, py, pupil, 0, 2 * M_PI);
  set_source(cr, palette::ink);
  cairo_fill(cr);
  if (pupil >= 1.2) {
    cairo_arc(cr, px - pupil * 0.35, py - pupil * 0.4, pupil * 0.35, 0, 2 * M_PI);
    set_source(cr, kWhite);
    cairo_fill(cr);
  }
}

// A happy closed eye: an arch.
void closed_eye(cairo_t* cr, double x, double y, double w, double width) {
  cairo_move_to(cr, x - w / 2, y + w * 0.18);
  cairo_curve_to(cr, x - w / 4, y - w * 0.32, x + w / 4, y - w * 0.32, x + w / 2, y + w * 0.18);
  stroke_ink(cr, width);
}

// A squeezed eye: '>' on the left (dir 1) and '<' on the right (dir -1).
void squeezed_eye(cairo_t* cr, double x, double y, double s, double dir, double width) {
  cairo_move_to(cr, x - dir * s * 0.5, y - s * 0.45);
  cairo_line_to(cr, x + dir * s * 0.5, y);
  cairo_line_to(cr, x - dir * s * 0.5, y + s * 0.45);
  stroke_ink(cr, width);
}

void smile(cairo_t* cr, double x, double y, double w, double depth, double width, double tilt = 0) {
  cairo_move_to(cr, x - w / 2, y - tilt);
  cairo_curve_to(cr, x - w / 4, y + depth, x + w / 4, y + depth, x + w / 2, y + tilt);
  stroke_ink(cr, width);
}

// An open laughing mouth: a D lying on its back, with a tongue.
void open_mouth(cairo_t* cr, double x, double y, double w, double h, double width, bool teeth = false) {
  cairo_move_to(cr, x - w / 2, y);
  cairo_curve_to(cr, x - w / 2, y + h * 1.25, x + w / 2, y + h * 1.25, x + w / 2, y);
  cairo_close_path(cr);
  set_source(cr, kMouth);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  if (teeth) {
    cairo_rectangle(cr, x - w / 2, y, w, h * 0.38);
    set_source(cr, kWhite);
    cairo_fill(cr);
  } else {
    ellipse(cr, x, y + h * 0.95, w * 0.3, h * 0.42);
    set_source(cr, kTongue);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  stroke_ink(cr, width);
}

void o_mouth(cairo_t* cr, double x, double y, double rx, double ry, double width) {
  ellipse(cr, x, y, rx, ry);
  set_source(cr, kMouth);
  cairo_fill_preserve(cr);
  stroke_ink(cr, width);
}

void cheeks(cairo_t* cr, double cx, double cy, double r) {
  for (double side : {-1.0, 1.0}) {
    ellipse(cr, cx + side * r * 0.58, cy + r * 0.25, r * 0.16, r * 0.09);
    set_source(cr, with_alpha(rgb(0xFF5A6E), 0.45));
    cairo_fill(cr);
  }
}

void sunglasses(cairo_t* cr, double cx, double cy, double r) {
  const double y = cy - r * 0.14, w = r * 0.62, h = r * 0.42, gap = r * 0.1;
  const double width = line_for(r);
  // Temples reach to the sides of the face.
  cairo_move_to(cr, cx - r * 0.95, y - h * 0.25);
  cairo_line_to(cr, cx + r * 0.95, y - h * 0.25);
  stroke_ink(cr, width);
  for (double side : {-1.0, 1.0}) {
    const double left = side < 0 ? cx - gap / 2 - w : cx + gap / 2;
    cairo_move_to(cr, left, y - h / 2);
    cairo_line_to(cr, left + w, y - h / 2);
    cairo_curve_to(cr, left + w, y + h * 0.7, left, y + h * 0.7, left, y - h / 2);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - h / 2, 0, y + h / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.18, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.02, 0.02, 0.05);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    stroke_ink(cr, width);
    // glint
    cairo_move_to(cr, left + w * 0.22, y - h * 0.12);
    cairo_line_to(cr, left + w * 0.42, y - h * 0.35);
    set_source(cr, with_alpha(kWhite, 0.9));
    cairo_set_line_width(cr, std::max(0.9, r * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

void bow(cairo_t* cr, double x, double y, double s) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, 0.35);
  const double width = std::max(0.9, s * 0.12);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, side * s * 0.6, -s * 0.75, side * s * 1.15, -s * 0.55, side * s * 1.1, 0);
    cairo_curve_to(cr, side * s * 1.15, s * 0.55, side * s * 0.6, s * 0.75, 0, 0);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -s * 0.6, 0, s * 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.62, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 0.5, kBow.r, kBow.g, kBow.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kBowShade.r, kBowShade.g, kBowShade.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    stroke_ink(cr, width);
  }
  ellipse(cr, 0, 0, s * 0.3, s * 0.34);
  set_source(cr, kBowShade);
  cairo_fill_preserve(cr);
  stroke_ink(cr, width);
  cairo_restore(cr);
}

// Little strokes around a popping bubble.
void pop_lines(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4 + M_PI / 8;
    cairo_move_to(cr, cx + std::cos(a) * r * 1.25, cy + std::sin(a) * r * 1.25);
    cairo_line_to(cr, cx + std::cos(a) * r * 1.55, cy + std::sin(a) * r * 1.55);
  }
  set_source(cr, with_alpha(palette::ink, 0.75));
  cairo_set_line_width(cr, std::max(1.0, r * 0.12));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void face_yellow(cairo_t* cr, double cx, double cy, double r, Mood mood) {
  const double w = line_for(r);
  const double ex = r * 0.36, ey = cy - r * 0.13;
  switch (mood) {
    case Mood::Calm:
      for (double s : {-1.0, 1.0}) wide_eye(cr, cx + s * ex, ey, r * 0.28, r * 0.36, 0, 0.3, r * 0.13);
      smile(cr, cx, cy + r * 0.45, r * 0.34, r * 0.14, w);
      break;
    case Mood::Lively:
      for (double s : {-1.0, 1.0}) wide_eye(cr, cx + s * ex, ey - r * 0.05, r * 0.31, r * 0.4, s * 0.3, -0.5, r * 0.14);
      open_mouth(cr, cx, cy + r * 0.33, r * 0.62, r * 0.34, w);
      cheeks(cr, cx, cy, r);
      break;
    case Mood::Pop:
      for (double s : {-1.0, 1.0}) wide_eye(cr, cx + s * ex, ey, r * 0.3, r * 0.38, 0, 0, r * 0.07);
      o_mouth(cr, cx, cy + r * 0.5, r * 0.14, r * 0.17, w);
      break;
    case Mood::Cheer:
      for (double s : {-1.0, 1.0}) wide_eye(cr, cx + s * ex, ey - r * 0.04, r * 0.3, r * 0.4, s * -0.2, -0.3, r * 0.15);
      open_mouth(cr, cx, cy + r * 0.32, r * 0.7, r * 0.4, w);
      cheeks(cr, cx, cy, r);
      break;
    case Mood::Sad:
      for (double s : {-1.0, 1.0}) wide_eye(cr, cx + s * ex, ey, r * 0.28, r * 0.34, s * 0.2, 0.8, r * 0.13);
      smile(cr, cx, cy + r * 0.55, r * 0.34, -r * 0.14, w);
      break;
  }
}

void face_red(cairo_t* cr, double cx, double cy, double r, Mood mood) {
  const double w = line_for(r);
  sunglasses(cr, cx, cy, r);
  switch (mood) {
    case Mood::Calm:
      smile(cr, cx + r * 0.05, cy + r * 0.45, r * 0.46, r * 0.14, w, r * 0.1);  // a cool smirk
      break;
    case Mood::Lively:
      for (double s : {-1.0, 1.0}) {  // brows raised over the shades
        cairo_move_to(cr, cx + s * r * 0.2, cy - r * 0.52);
        cairo_line_to(cr, cx + s * r * 0.55, cy - r * 0.6);
        stroke_ink(cr, w);
      }
      open_mouth(cr, cx, cy + r * 0.34, r * 0.66, r * 0.32, w, true);
      break;
    case Mood::Pop:
      o_mouth(cr, cx, cy + r * 0.48, r * 0.15, r * 0.18, w);
      break;
    case Mood::Cheer:
      open_mouth(cr, cx, cy + r * 0.32, r * 0.74, r * 0.38, w, true);
      break;
    case Mood::Sad:
      smile(cr, cx, cy + r * 0.55, r * 0.4, -r * 0.15, w);
      break;
  }
}

void face_grey(cairo_t* cr, double cx, double cy, double r, Mood mood) {
  const double w = line_for(r);
  const double ex = r * 0.33, ey = cy - r * 0.12;
  switch (mood) {
    case Mood::Calm:
      for (double s : {-1.0, 1.0}) dot_eye(cr, cx + s * ex, ey, r * 0.11);
      cairo_move_to(cr, cx - r * 0.26, cy + r * 0.42);
      cairo_line_to(cr, cx + r * 0.26, cy + r * 0.42);
      stroke_ink(cr, w);
      break;
    case Mood::Lively:
      for (double s : {-1.0, 1.0}) {
        dot_eye(cr, cx + s * ex, ey, r * 0.12);
        cairo_move_to(cr, cx + s * r * 0.2, ey - r * 0.3);
        cairo_line_to(cr, cx + s * r * 0.47, ey - r * 0.36);
        stroke_ink(cr, w);
      }
      smile(cr, cx, cy + r * 0.36, r * 0.46, r * 0.24, w);
      break;
    case Mood::Pop:
      squeezed_eye(cr, cx - ex, ey, r * 0.3, 1, w);
      squeezed_eye(cr, cx + ex, ey, r * 0.3, -1, w);
      o_mouth(cr, cx, cy + r * 0.45, r * 0.14, r * 0.17, w);
      break;
    case Mood::Cheer:
      for (double s : {-1.0, 1.0}) closed_eye(cr, cx + s * ex, ey, r * 0.3, w);
      open_mouth(cr, cx, cy + r * 0.3, r * 0.56, r * 0.34, w);
      break;
    case Mood::Sad:
      for (double s : {-1.0, 1.0}) {  // worried brows, high in the middle
        dot_eye(cr, cx + s * ex, ey, r * 0.11);
        cairo_move_to(cr, cx + s * r * 0.16, ey - r * 0.36);
        cairo_line_to(cr, cx + s * r * 0.46, ey - r * 0.24);
        stroke_ink(cr, w);
      }
      smile(cr, cx, cy + r * 0.5, r * 0.36, -r * 0.14, w);
      break;
  }
}

void face_green(cairo_t* cr, double cx, double cy, double r, Mood mood) {
  const double w = line_for(r);
  const double ex = r * 0.33, ey = cy - r * 0.06;
  switch (mood) {
    case Mood::Calm:
      for (double s : {-1.0, 1.0}) dot_eye(cr, cx + s * ex, ey, r * 0.11);
      smile(cr, cx, cy + r * 0.42, r * 0.4, r * 0.18, w);
      break;
    case Mood::Lively:
      dot_eye(cr, cx - ex, ey, r * 0.12);
      closed_eye(cr, cx + ex, ey, r * 0.28, w);  // a wink
      open_mouth(cr, cx, cy + r * 0.36, r * 0.5, r * 0.3, w);
      cheeks(cr, cx, cy, r);
      break;
    case Mood::Pop:
      squeezed_eye(cr, cx - ex, ey, r * 0.3, 1, w);
      squeezed_eye(cr, cx + ex, ey, r * 0.3, -1, w);
      o_mouth(cr, cx, cy + r * 0.5, r * 0.14, r * 0.17, w);
      break;
    case Mood::Cheer:
      dot_eye(cr, cx - ex, ey, r * 0.13);
      closed_eye(cr, cx + ex, ey, r * 0.3, w);
      open_mouth(cr, cx, cy + r * 0.34, r * 0.6, r * 0.36, w);
      cheeks(cr, cx, cy, r);
      break;
    case Mood::Sad:
      for (double s : {-1.0, 1.0}) dot_eye(cr, cx + s * ex, ey, r * 0.11);
      smile(cr, cx, cy + r * 0.5, r * 0.34, -r * 0.13, w);
      break;
  }
  bow(cr, cx + r * 0.42, cy - r * 0.78, r * (mood == Mood::Lively || mood == Mood::Cheer ? 0.46 : 0.42));
}

// A fuse spark: a small star of yellow and orange.
void spark(cairo_t* cr, double x, double y, double s, bool rays) {
  if (rays) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      const double len = (i % 2 ? 1.5 : 2.1) * s;
      cairo_move_to(cr, x + std::cos(a) * s * 0.6, y + std::sin(a) * s * 0.6);
      cairo_line_to(cr, x + std::cos(a) * len, y + std::sin(a) * len);
    }
    set_source(cr, rgb(0xFFB020));
    cairo_set_line_width(cr, std::max(0.8, s * 0.3));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double a = i * M_PI / 5 - M_PI / 2;
    const double rad = i % 2 ? s * 0.45 : s;
    if (i == 0) cairo_move_to(cr, x + std::cos(a) * rad, y + std::sin(a) * rad);
    else cairo_line_to(cr, x + std::cos(a) * rad, y + std::sin(a) * rad);
  }
  cairo_close_path(cr);
  radial_fill(cr, x, y, x, y, s, rgb(0xFFFFE0), rgb(0xFFD23A), rgb(0xFF6A1A));
  cairo_fill(cr);
}

void bomb(cairo_t* cr, double cx, double cy, double r, Mood mood) {
  const BubbleColours& c = palette::bomb;
  const double scale = mood == Mood::Pop ? 1.0 : 0.8;
  const double br = r * scale, bx = cx - r * 0.12, by = cy + r * 0.14;
  const double w = line_for(r);
  // Fuse: from the cap towards the top right.
  const double capx = bx + br * 0.62, capy = by - br * 0.62;
  cairo_move_to(cr, capx + br * 0.1, capy - br * 0.1);
  cairo_curve_to(cr, capx + br * 0.35, capy - br * 0.45, capx + br * 0.55, capy - br * 0.15, capx + br * 0.62,
                 capy - br * 0.45);
  set_source(cr, rgb(0x5A3A12));
  cairo_set_line_width(cr, std::max(1.6, br * 0.16));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  body(cr, bx, by, br, br, c);
  // Cap.
  cairo_save(cr);
  cairo_translate(cr, capx, capy);
  cairo_rotate(cr, M_PI / 4);
  rounded_rect(cr, -br * 0.24, -br * 0.16, br * 0.48, br * 0.3, br * 0.06);
  cairo_restore(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(capx - br * 0.2, capy - br * 0.2, capx + br * 0.2, capy + br * 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.86, 0.9);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.42, 0.44, 0.52);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill_preserve(cr);
  stroke_ink(cr, w * 0.9);
  const double sx = capx + br * 0.62, sy = capy - br * 0.45;
  switch (mood) {
    case Mood::Calm: spark(cr, sx, sy, r * 0.24, false); break;
    case Mood::Lively: spark(cr, sx, sy, r * 0.3, true); break;
    case Mood::Pop: spark(cr, sx, sy, r * 0.36, true); break;
    case Mood::Cheer: spark(cr, sx, sy, r * 0.3, true); break;
    case Mood::Sad: break;  // the fuse has gone out
  }
  if (mood == Mood::Lively) {  // the bomb grins when it is about to go
    for (double s : {-1.0, 1.0}) {
      ellipse(cr, bx + s * br * 0.3, by - br * 0.05, br * 0.13, br * 0.18);
      set_source(cr, kWhite);
      cairo_fill(cr);
    }
    cairo_move_to(cr, bx - br * 0.28, by + br * 0.36);
    cairo_curve_to(cr, bx - br * 0.12, by + br * 0.55, bx + br * 0.12, by + br * 0.55, bx + br * 0.28, by + br * 0.36);
    set_source(cr, kWhite);
    cairo_set_line_width(cr, w * 1.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

}  // namespace

void flash(cairo_t* cr, double cx, double cy, double r, int spikes) {
  cairo_new_path(cr);
  for (int i = 0; i < spikes * 2; ++i) {
    const double a = i * M_PI / spikes - M_PI / 2;
    const double rad = i % 2 ? r * 0.55 : r * (i % 4 == 0 ? 1.0 : 0.82);
    if (i == 0) cairo_move_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
    else cairo_line_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
  }
  cairo_close_path(cr);
  radial_fill(cr, cx, cy, cx, cy, r, rgb(0xFFFBD0), rgb(0xFFD03A), rgb(0xFF6B1F));
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(rgb(0xB8360E), 0.9));
  cairo_set_line_width(cr, std::max(1.0, r * 0.05));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void bubble(cairo_t* cr, int kind, double cx, double cy, double r, Mood mood) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (kind == 5) {
    if (mood == Mood::Pop) pop_lines(cr, cx, cy, r);
    bomb(cr, cx, cy, r, mood);
    cairo_restore(cr);
    return;
  }
  const palette::BubbleColours& c = palette::kind(kind);
  if (mood == Mood::Pop) {
    pop_lines(cr, cx, cy, r);
    body(cr, cx, cy, r * 1.06, r * 0.94, c);
  } else {
    body(cr, cx, cy, r, r, c);
  }
  switch (kind) {
    case 1: face_yellow(cr, cx, cy, r, mood); break;
    case 2: face_red(cr, cx, cy, r, mood); break;
    case 3: face_grey(cr, cx, cy, r, mood); break;
    default: face_green(cr, cx, cy, r, mood); break;
  }
  cairo_restore(cr);
}

void burst(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  constexpr int kSpikes = 12;
  for (int i = 0; i < kSpikes * 2; ++i) {
    const double a = i * M_PI / kSpikes;
    const double rad = i % 2 ? r * 0.48 : r * (i % 4 == 0 ? 1.0 : 0.8);
    if (i == 0) cairo_move_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
    else cairo_line_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
  }
  cairo_close_path(cr);
  radial_fill(cr, cx, cy, cx, cy, r, kWhite, palette::sky, rgb(0x2E8FE0));
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(rgb(0x1F4E9A), 0.85));
  cairo_set_line_width(cr, std::max(0.8, r * 0.07));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.28, 0, 2 * M_PI);
  set_source(cr, kWhite);
  cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r) {
  auto star = [&](double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - s);
    cairo_curve_to(cr, x + s * 0.12, y - s * 0.12, x + s * 0.12, y - s * 0.12, x + s, y);
    cairo_curve_to(cr, x + s * 0.12, y + s * 0.12, x + s * 0.12, y + s * 0.12, x, y + s);
    cairo_curve_to(cr, x - s * 0.12, y + s * 0.12, x - s * 0.12, y + s * 0.12, x - s, y);
    cairo_curve_to(cr, x - s * 0.12, y - s * 0.12, x - s * 0.12, y - s * 0.12, x, y - s);
    cairo_close_path(cr);
    radial_fill(cr, x, y, x, y, s, kWhite, rgb(0xFF8CC8), rgb(0xE8358F));
    cairo_fill_preserve(cr);
    set_source(cr, with_alpha(rgb(0xA3135E), 0.8));
    cairo_set_line_width(cr, std::max(0.6, s * 0.08));
    cairo_stroke(cr);
  };
  star(cx, cy, r * 0.9);
  star(cx + r * 0.62, cy - r * 0.58, r * 0.36);
  star(cx - r * 0.6, cy + r * 0.6, r * 0.3);
}

Canvas cursor() {
  // A hand-set two-colour pointing hand: 'X' black, 'o' white, '.' transparent.
  static constexpr std::array<std::string_view, 21> kRows = {
      ".....XX...........",
      "....XooX..........",
      "....XooX..........",
      "....XooX..........",
      "....XooX..........",
      "....XooXXX........",
      "....XooXooXXX.....",
      "....XooXooXooXX...",
      ".XX.XooXooXooXoX..",
      "XooXXooooooooXooX.",
      "XoooXoooooooooooX.",
      ".XooXoooooooooooX.",
      "..XoooooooooooooX.",
      "..XoooooooooooooX.",
      "...XooooooooooooX.",
      "...XoooooooooooX..",
      "....XooooooooooX..",
      "....XoooooooooX...",
      ".....XoooooooooX...",
      ".....XXXXXXXXXXX..",
      "..................",
  };
  Canvas c(32, 32, true);
  cairo_surface_flush(c.surface());
  unsigned char* data = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  for (size_t y = 0; y < kRows.size(); ++y) {
    for (size_t x = 0; x < kRows[y].size() && x < 32; ++x) {
      auto* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
      if (kRows[y][x] == 'X') *px = 0xFF000000u;
      if (kRows[y][x] == 'o') *px = 0xFFFFFFFFu;
    }
  }
  cairo_surface_mark_dirty(c.surface());
  return c;
}

void draw_icon(cairo_t* cr, double s) {
  rounded_rect(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.2);
  vertical_gradient(cr, 0, s, palette::night_glow, palette::night_top);
  cairo_fill_preserve(cr);
  set_source(cr, palette::gold);
  cairo_set_line_width(cr, std::max(1.0, s * 0.04));
  cairo_stroke(cr);
  if (s >= 32) {
    bubble(cr, 2, s * 0.28, s * 0.74, s * 0.17, Mood::Calm);
    bubble(cr, 4, s * 0.74, s * 0.74, s * 0.15, Mood::Calm);
    bubble(cr, 1, s * 0.5, s * 0.43, s * 0.3, Mood::Lively);
  } else {
    bubble(cr, 1, s * 0.5, s * 0.5, s * 0.38, Mood::Calm);
  }
}

Canvas icon(int size) {
  Canvas c(size, size, true);
  draw_icon(c.cr(), size);
  return c;
}

}  // namespace tresvin::art
