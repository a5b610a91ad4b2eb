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
