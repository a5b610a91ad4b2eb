#pragma once
// The game's interface look: the night stage, gold-framed paper cards, pill buttons and outlined lettering.

#include <string_view>

#include "art/canvas.hpp"

namespace tresvin::art {

// The night stage behind everything: an indigo gradient with a soft glow and faint floating bubbles.
void stage(cairo_t* cr, double w, double h, unsigned seed);

// Outlined lettering with a vertical gradient fill and a soft drop shadow.
struct Lettering {
  Font font = Font::SansBold;
  double px = 12;
  Colour top, bottom, outline;
  double outline_width = 2;
  double letter_spacing = 0;
  double shadow = 0;  // drop-shadow offset in pixels; 0 for none
};
void lettering(cairo_t* cr, const Lettering& style, std::string_view text, double x, double y, Align align);

// The title scene, shared by the title picture and the last frame of the intro video that leads into it.
struct TitleActor {
  int kind;
  double x, y, r;
};
inline constexpr TitleActor kTitleCast[5] = {
    {1, 128, 244, 30}, {2, 224, 226, 33}, {5, 320, 246, 36}, {3, 416, 228, 31}, {4, 512, 244, 30}};
inline constexpr double kTitleGround = 292;  // where the cast's shadows lie
inline constexpr double kTitleSparkles[3][3] = {{176, 196, 12}, {470, 194, 10}, {372, 190, 8}};  // x, y, size
inline constexpr double kTitleLogoY = 34, kTitleLogoSize = 104;
// The stage with a warm spotlight behind the logo.
void title_stage(cairo_t* cr, double w, double h);
// The line under the logo.
void title_tagline(cairo_t* cr);
// A soft oval shadow on the ground under an actor, `size` from 0 to 1 as it grows in.
void ground_shadow(cairo_t* cr, const TitleActor& a, double size = 1);

// The "Tresvin" logo with its top edge at y, centred on cx, letters `px` high. `letter_scale`, when given,
// holds seven sizes (1 = full) by which each letter is drawn about its own centre, for the intro's pop-in.
void logo(cairo_t* cr, double cx, double y, double px, const double* letter_scale = nullptr);

// A paper card with a gold frame filling (x, y, w, h).
void card(cairo_t* cr, double x, double y, double w, double h, double radius);
// A recessed field inside a card.
void inset(cairo_t* cr, double x, double y, double w, double h, double radius, Colour fill);

enum class Look { Idle, Hover, Pressed };

// A rounded button face with its label, filling (x, y, w, h).
void pill(cairo_t* cr, double x, double y, double w, double h, std::string_view label, Font font, double px,
          Look look);

}  // namespace tresvin::art
