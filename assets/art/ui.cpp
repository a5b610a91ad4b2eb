#include "art/ui.hpp"

#include <cmath>
#include <cstdint>

#include "art/palette.hpp"

namespace tresvin::art {

namespace {

// A small fixed generator so that decorations land in the same places on every build.
struct Lcg {
  std::uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

}  // namespace

void stage(cairo_t* cr, double w, double h, unsigned seed) {
  cairo_save(cr);
  vertical_gradient(cr, 0, h, palette::night_top, palette::night_bottom);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(w * 0.5, h * 0.35, 0, w * 0.5, h * 0.35, w * 0.6);
  const Colour g = palette::night_glow;
  cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0);
  cairo_set_source(cr, glow);
  cairo_pattern_destroy(glow);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  Lcg rng{seed};
  for (int i = 0; i < 34; ++i) {
    const double x = rng.next() * w, y = rng.next() * h, r = 3 + rng.next() * rng.next() * 22;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    set_source(cr, with_alpha(palette::cream, 0.05 + 0.05 * rng.next()));
    cairo_fill_preserve(cr);
    set_source(cr, with_alpha(palette::cream, 0.12));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.22, 0, 2 * M_PI);
    set_source(cr, with_alpha(palette::cream, 0.18));
    cairo_fill(cr);
  }
  // Small stars.
  for (int i = 0; i < 60; ++i) {
    const double x = std::floor(rng.next() * w) + 0.5, y = std::floor(rng.next() * h) + 0.5;
    cairo_rectangle(cr, x - 0.5, y - 0.5, 1, 1);
    set_source(cr, with_alpha(palette::cream, 0.25 + 0.5 * rng.next()));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void title_stage(cairo_t* cr, double w, double h) {
  stage(cr, w, h, 7);
  cairo_pattern_t* spot = cairo_pattern_create_radial(w / 2, 100, 10, w / 2, 100, 260);
  cairo_pattern_add_color_stop_rgba(spot, 0, 1, 0.85, 0.5, 0.35);
  cairo_pattern_add_color_stop_rgba(spot, 1, 1, 0.85, 0.5, 0);
  cairo_set_source(cr, spot);
  cairo_pattern_destroy(spot);
  cairo_paint(cr);
}

void title_tagline(cairo_t* cr) {
  text(cr, Font::SansBold, 15, "POP THE BUBBLES  \u2022  CHAIN THE BOMBS", 320, 160, palette::gold, Align::Centre);
}

void ground_shadow(cairo_t* cr, const TitleActor& a, double size) {
  if (size <= 0.01) return;
  cairo_save(cr);
  cairo_translate(cr, a.x, kTitleGround);
  cairo_scale(cr, a.r * 0.9 * size, a.r * 0.18 * size);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  set_source(cr, with_alpha(rgb(0x0A0822), 0.45));
  cairo_fill(cr);
}

void lettering(cairo_t* cr, const Lettering& s, std::string_view txt, double x, double y, Align align) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (s.shadow > 0) {
    cairo_new_path(cr);
    text_path(cr, s.font, s.px, txt, x + s.shadow * 0.6, y + s.shadow, align, s.letter_spacing);
    set_source(cr, with_alpha(palette::ink, 0.55));
    cairo_set_line_width(cr, s.outline_width * 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  text_path(cr, s.font, s.px, txt, x, y, align, s.letter_spacing);
  if (s.outline_width > 0) {
    set_source(cr, s.outline);
    cairo_set_line_width(cr, s.outline_width * 2);
    cairo_stroke_preserve(cr);
  }
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  vertical_gradient(cr, y1, y2, s.top, s.bottom);
  cairo_fill(cr);
  cairo_restore(cr);
}

void logo(cairo_t* cr, double cx, double y, double px, const double* letter_scale) {
  Lettering style{Font::SansBold, px, palette::cream, palette::gold, palette::ink, px * 0.09, px * 0.02,
                  px * 0.07};
  // Letters dance on the baseline, each a touch tilted, like bubbles at rest.
  static constexpr const char* kLetters[] = {"T", "r", "e", "s", "v", "i", "n"};
  static constexpr double kLift[] = {0.0, 0.06, -0.02, 0.05, -0.03, 0.04, 0.0};
  static constexpr double kTilt[] = {-0.06, 0.05, -0.04, 0.06, -0.05, 0.07, -0.03};
  double widths[7];
  double total = 0;
  const double gap = px * 0.015;
  for (int i = 0; i < 7; ++i) {
    widths[i] = measure(cr, Font::SansBold, px, kLetters[i]).width;
    total += widths[i] + (i ? gap : 0);
  }
  double x = cx - total / 2;
  for (int i = 0; i < 7; ++i) {
    const double scale = letter_scale ? letter_scale[i] : 1.0;
    if (scale <= 0.01) {
      x += widths[i] + gap;
      continue;
    }
    cairo_save(cr);
    const double lx = x + widths[i] / 2, ly = y + px * kLift[i];
    cairo_translate(cr, lx, ly + px * 0.6);
    cairo_rotate(cr, kTilt[i]);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -lx, -(ly + px * 0.6));
    Lettering letter = style;
    if (i == 0) letter.top = rgb(0xFFF7C0), letter.bottom = palette::coral;
    lettering(cr, letter, kLetters[i], lx, ly, Align::Centre);
    cairo_restore(cr);
    x += widths[i] + gap;
  }
}

void card(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_save(cr);
  rounded_rect(cr, x + 1, y + 3, w - 2, h - 3, radius);
  set_source(cr, with_alpha(palette::ink, 0.45));
  cairo_fill(cr);
  rounded_rect(cr, x + 0.5, y + 0.5, w - 1, h - 3, radius);
  vertical_gradient(cr, y, y + h, palette::paper, palette::paper_edge);
  cairo_fill_preserve(cr);
  set_source(cr, palette::gold_deep);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  rounded_rect(cr, x + 3.5, y + 3.5, w - 7, h - 9, std::max(1.0, radius - 3));
  set_source(cr, with_alpha(palette::gold, 0.9));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void inset(cairo_t* cr, double x, double y, double w, double h, double radius, Colour fill) {
  cairo_save(cr);
  rounded_rect(cr, x, y, w, h, radius);
  set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // Inner shadow along the top and left edges.
  rounded_rect(cr, x - 2, y - 2, w + 2, h + 2, radius);
  rounded_rect(cr, x + 1, y + 1.5, w + 6, h + 6, radius);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  set_source(cr, with_alpha(palette::ink, 0.28));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_save(cr);
  rounded_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
  set_source(cr, with_alpha(palette::ink, 0.55));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void pill(cairo_t* cr, double x, double y, double w, double h, std::string_view label, Font font, double px,
          Look look) {
  cairo_save(cr);
  const double r = h / 2;
  const double dy = look == Look::Pressed ? 1 : 0;
  Colour top, bottom, text_colour, edge;
  switch (look) {
    case Look::Idle:
      top = palette::plum_light, bottom = palette::plum, text_colour = palette::cream, edge = palette::gold_deep;
      break;
    case Look::Hover:
      top = rgb(0xFFB46B), bottom = palette::coral, text_colour = palette::ink, edge = palette::gold;
      break;
    case Look::Pressed:
      top = palette::coral_deep, bottom = rgb(0xFF9A5C), text_colour = palette::ink, edge = palette::gold;
      break;
  }
  rounded_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
  vertical_gradient(cr, y, y + h, top, bottom);
  cairo_fill_preserve(cr);
  set_source(cr, edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (look != Look::Pressed && h >= 12) {  // a gloss band on the upper half
    rounded_rect(cr, x + 2.5, y + 1.5, w - 5, h * 0.42, r * 0.8);
    set_source(cr, with_alpha(rgb(0xFFFFFF), look == Look::Idle ? 0.12 : 0.3));
    cairo_fill(cr);
  }
  const TextSize size = measure(cr, font, px, label);
  text(cr, font, px, label, x + w / 2, y + (h - size.height) / 2 + dy, text_colour, Align::Centre);
  cairo_restore(cr);
}

}  // namespace tresvin::art
