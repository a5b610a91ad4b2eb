#pragma once
// One palette for every picture, the intro and the help pages: a night-indigo stage, warm sand board,
// gold trim, cream lettering, and glossy bubbles lit from the top left with a dark plum outline.

#include "art/canvas.hpp"

namespace tresvin::art::palette {

inline constexpr Colour ink = rgb(0x2A1B3D);         // outlines of bubbles, lettering and frames
inline constexpr Colour night_top = rgb(0x151A45);   // stage gradient
inline constexpr Colour night_bottom = rgb(0x3B2466);
inline constexpr Colour night_glow = rgb(0x5B4BB0);
inline constexpr Colour sand = rgb(0xEEDAAA);        // cell background
inline constexpr Colour sand_deep = rgb(0xD6BB82);   // board grout between cells
inline constexpr Colour sand_hollow = rgb(0xE3CB93); // an empty cell
inline constexpr Colour gold = rgb(0xF6C445);
inline constexpr Colour gold_deep = rgb(0xC98A1B);
inline constexpr Colour cream = rgb(0xFFF4D6);
inline constexpr Colour paper = rgb(0xFBF3E0);       // panel cards
inline constexpr Colour paper_edge = rgb(0xE8D6B0);
inline constexpr Colour plum = rgb(0x4A2F73);        // buttons at rest
inline constexpr Colour plum_light = rgb(0x6E4BA6);
inline constexpr Colour coral = rgb(0xFF7A59);       // highlighted buttons
inline constexpr Colour coral_deep = rgb(0xD9482B);
inline constexpr Colour sky = rgb(0x8FD8FF);
inline constexpr Colour pink = rgb(0xFF6FB5);

// Bubble kinds 1..4 and the bomb (5): base, light and shade.
struct BubbleColours {
  Colour base, light, shade;
};
inline constexpr BubbleColours yellow{rgb(0xFFCE3A), rgb(0xFFF4A8), rgb(0xD98E00)};
inline constexpr BubbleColours red{rgb(0xE9433A), rgb(0xFFA08C), rgb(0x9E1720)};
inline constexpr BubbleColours grey{rgb(0xA3A9B5), rgb(0xEEF0F4), rgb(0x646B7A)};
inline constexpr BubbleColours green{rgb(0x58C35A), rgb(0xCBF2AE), rgb(0x257A34)};
inline constexpr BubbleColours bomb{rgb(0x2B2B36), rgb(0x7C7F96), rgb(0x08080C)};

inline constexpr BubbleColours kind(int k) {
  switch (k) {
    case 1: return yellow;
    case 2: return red;
    case 3: return grey;
    case 4: return green;
    default: return bomb;
  }
}

}  // namespace tresvin::art::palette
