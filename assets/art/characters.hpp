#pragma once
// The game's characters: the four face-bubbles, the bomb, the burst and the sparkle, the cursor and the icon.
// Each kind differs by a feature as well as by colour, so that colour-blind players tell them apart:
// 1 yellow with wide eyes, 2 red with sunglasses, 3 plain grey, 4 green with a bow, 5 the bomb with its fuse.

#include "art/canvas.hpp"

namespace tresvin::art {

enum class Mood {
  Calm,    // on the board
  Lively,  // under the pointer
  Pop,     // popping, drawn smaller
  Cheer,   // the big face beside the board during a removal
  Sad,     // on the panels that end or leave a game
};

// Bubble kind 1..4, or the bomb for 5, centred at (cx, cy) with radius r.
void bubble(cairo_t* cr, int kind, double cx, double cy, double r, Mood mood);
// The blue-white burst of a marked cell.
void burst(cairo_t* cr, double cx, double cy, double r);
// The small pink sparkle left by a popped bubble.
void sparkle(cairo_t* cr, double cx, double cy, double r);
// A spiky yellow-orange explosion flash.
void flash(cairo_t* cr, double cx, double cy, double r, int spikes = 14);

// The pointing hand, 32 x 32, black outline and white fill on transparent, fingertip at column 5, row 0.
Canvas cursor();
// The program's icon at size x size pixels.
Canvas icon(int size);
// Draws the icon into a square of side `size` at the origin of any Cairo surface (the scalable icon is an SVG
// surface); below 32 pixels it shows one large bubble instead of three.
void draw_icon(cairo_t* cr, double size);

}  // namespace tresvin::art
