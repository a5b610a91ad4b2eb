// Writes every picture of the game as PNG, the pack that the library tresvin_assets embeds, and the contact
// sheets at 1x and 3x for looking at them all.
//
// usage: tresvin-gen-pictures OUT_DIR

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cairo-svg.h>

#include "art/canvas.hpp"
#include "art/characters.hpp"
#include "command_line.hpp"
#include "pictures/scenes.hpp"

namespace fs = std::filesystem;
using tresvin::art::Canvas;
using tresvin::pictures::NamedPicture;

namespace {

void write_file(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_text(const fs::path& path, const std::string& text) {
  write_file(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// Lays the pictures out in rows, each with its name and size underneath.
Canvas contact_sheet(const std::vector<const NamedPicture*>& pictures, int scale, int sheet_width) {
  constexpr int kGap = 12, kLabel = 16;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, row_height = 0;
  for (const NamedPicture* p : pictures) {
    const int w = std::max(p->canvas.width() * scale, 90), h = p->canvas.height() * scale + kLabel;
    if (x + w > sheet_width - kGap && x > kGap) {
      x = kGap;
      y += row_height + kGap;
      row_height = 0;
    }
    places.push_back({x, y});
    x += w + kGap;
    row_height = std::max(row_height, h);
  }
  Canvas sheet(sheet_width, y + row_height + kGap);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.52);
  cairo_paint(cr);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const NamedPicture& p = *pictures[i];
    sheet.paint(p.canvas, places[i].x, places[i].y, scale);
    const std::string label = p.name + "  " + std::to_string(p.canvas.width()) + "x" + std::to_string(p.canvas.height());
    tresvin::art::text(cr, tresvin::art::Font::Sans, 10, label, places[i].x, places[i].y + p.canvas.height() * scale + 2,
                       tresvin::art::rgb(0x101010));
  }
  return sheet;
}

const Canvas& find(const std::vector<NamedPicture>& pictures, const std::string& name) {
  for (const NamedPicture& p : pictures)
    if (p.name == name) return p.canvas;
  throw std::runtime_error("no picture " + name);
}

// Labels as the game sets them: its fonts, colours and places.
void label(const Canvas& c, tresvin::art::Font font, double px, const std::string& s, int x, int y, int w,
           unsigned colour) {
  tresvin::art::text(c.cr(), font, px, s, x + w / 2.0, y, tresvin::art::rgb(colour), tresvin::art::Align::Centre);
}

// How the game screen looks in play, for judging the pictures together: a dealt board with a few cells in
// their animation frames, the score, best score and counters.
Canvas preview_game(const std::vector<NamedPicture>& pictures) {
  using tresvin::art::Font;
  Canvas c = find(pictures, "screen").crop(0, 0, 640, 480);
  std::uint32_t state = 12345;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      if (col >= 13 || (row >= 12 && col >= 9) || row >= 15) continue;  // a partly cleared board
      state = state * 1664525u + 1013904223u;
      const int v = static_cast<int>((state >> 16) % 9);
      const int kind = v == 0 ? 5 : 1 + v % 4;
      std::string name = "cell/" + std::to_string(kind);
      if (row == 6 && col == 4) name = "cell-hover/" + std::to_string(kind);
      if (row == 2 && col == 2) name = "cell/0";
      if (row == 2 && col == 3) name = "cell-pop/" + std::to_string(kind);
      if (row == 2 && col == 4) name = "cell/6";
      c.paint(find(pictures, name), 26 + 28 * col, 431 - 27 * row);
    }
  }
  label(c, Font::SansBold, 13, "0012345", 555, 5, 56, 0xC00000);
  label(c, Font::SansBold, 13, "0004521", 564, 164, 56, 0xFFFFC8);
  static constexpr int kY[5] = {200, 230, 320, 290, 260};
  static constexpr unsigned kColour[5] = {0xFF0000, 0xFFFFC0, 0x804000, 0x008080, 0xE0E0E0};
  static constexpr const char* kText[5] = {"41", "37", "PASS", "39", "12"};
  for (int i = 0; i < 5; ++i) label(c, Font::ArialBold, 13, kText[i], 536, kY[i], 40, kColour[i]);
  c.paint(find(pictures, "big-face/2"), 486, 222);
  c.paint(find(pictures, "button/3/hover"), 514, 96);
  return c;
}

Canvas preview_title(const std::vector<NamedPicture>& pictures) {
  Canvas c = find(pictures, "title").crop(0, 0, 640, 480);
  c.paint(find(pictures, "start/1/lit"), 164, 360);
  c.paint(find(pictures, "banner/1"), 47, 180);
  return c;
}

Canvas preview_ranking(const std::vector<NamedPicture>& pictures) {
  using tresvin::art::Font;
  Canvas c = find(pictures, "screen").crop(0, 0, 640, 480);
  Canvas panel = find(pictures, "panel/ranking").crop(0, 0, 452, 437);
  static constexpr const char* kRows[3] = {"1.      Tom      0012345 2003-04-06", "2.     Alice     0009870 2024-01-15",
                                           "3.      Bomb     0004200 2024-02-29"};
  for (int k = 0; k < 8; ++k) {
    const std::string row = k < 3 ? kRows[k] : std::to_string(k + 1) + ".                 0000000 2024-01-01";
    tresvin::art::text(panel.cr(), Font::Mono, 14, row, 96, 207 + 24 * k, tresvin::art::rgb(k == 0 ? 0xFF0000 : 0xF00000));
  }
  panel.paint(find(pictures, "send/released"), 36, 208 + 24 * 2);
  panel.paint(find(pictures, "button/12/idle"), 218, 137);
  c.paint(panel, 23, 23);
  return c;
}

// ---- pictures of the help file ----

// A small group of bubbles on the board's sand, each touching pair inside it linked by a gold bar: the group
// count is 1 plus those links, and the move scores its square.
void group_example(const Canvas& c, const std::vector<NamedPicture>& pictures, double centre,
                   const std::vector<std::pair<int, int>>& cells, const std::string& caption) {
  using tresvin::art::Font;
  cairo_t* cr = c.cr();
  constexpr int kPitch = 30;
  constexpr double top = 12;
  int columns = 0;
  for (auto [col, row] : cells) columns = std::max(columns, col + 1);
  const double left = centre - (kPitch * (columns - 1) + 25) / 2.0;
  for (auto [col, row] : cells) c.paint(find(pictures, "cell/1"), left + kPitch * col, top + kPitch * row);
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgb(cr, 0.79, 0.54, 0.11);
  for (auto [c1, r1] : cells)
    for (auto [c2, r2] : cells)
      if ((c2 == c1 + 1 && r2 == r1) || (c2 == c1 && r2 == r1 + 1)) {
        const double x1 = left + kPitch * c1 + 12.5, y1 = top + kPitch * r1 + 12.5;
        const double x2 = left + kPitch * c2 + 12.5, y2 = top + kPitch * r2 + 12.5;
        cairo_move_to(cr, x1 + (x2 - x1) * 0.38, y1 + (y2 - y1) * 0.38);
        cairo_line_to(cr, x1 + (x2 - x1) * 0.62, y1 + (y2 - y1) * 0.62);
      }
  cairo_stroke(cr);
  cairo_restore(cr);
  tresvin::art::text(cr, Font::Sans, 13, caption, centre, top + 70, tresvin::art::rgb(0x2A1B3D),
                     tresvin::art::Align::Centre, 190);
}

// Three groups of four bubbles that score differently: a row, a bent row and a square.
Canvas help_group_count(const std::vector<NamedPicture>& pictures) {
  Canvas c(600, 150);
  cairo_set_source_rgb(c.cr(), 1.0, 0.99, 0.95);
  cairo_paint(c.cr());
  group_example(c, pictures, 100, {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                "4 bubbles, 3 touching pairs:\ngroup count 1 + 3 = 4\n4 \u00d7 4 = 16 points");
  group_example(c, pictures, 300, {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
                "4 bubbles, 3 touching pairs:\ngroup count 1 + 3 = 4\n4 \u00d7 4 = 16 points");
  group_example(c, pictures, 500, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                "4 bubbles, 4 touching pairs:\ngroup count 1 + 4 = 5\n5 \u00d7 5 = 25 points");
  return c;
}

// The score box as the game shows it, with what its digits mean: the score, then the last digit of the
// number of levels cleared.
Canvas help_score_display(const std::vector<NamedPicture>& pictures) {
  using tresvin::art::Font;
  Canvas c(420, 96);
  cairo_t* cr = c.cr();
  cairo_set_source_rgb(cr, 1.0, 0.99, 0.95);
  cairo_paint(cr);
  const Canvas box = find(pictures, "screen").crop(554, 158, 72, 28);
  c.paint(box, 150, 30, 1.5);
  label(c, Font::SansBold, 19.5, "0012342", 150 + 15, 30 + 9, 84, 0xFFFFC8);
  const tresvin::art::Colour ink = tresvin::art::rgb(0x2A1B3D), gold = tresvin::art::rgb(0xC98A1B);
  cairo_set_source_rgb(cr, 0.79, 0.54, 0.11);
  cairo_set_line_width(cr, 2);
  // Brackets over the first six digits and over the last one.
  const double x0 = 168, x6 = 238, x7 = 250;
  cairo_move_to(cr, x0, 26);
  cairo_line_to(cr, x0, 20);
  cairo_line_to(cr, x6, 20);
  cairo_line_to(cr, x6, 26);
  cairo_move_to(cr, x6 + 3, 76);
  cairo_line_to(cr, x6 + 3, 82);
  cairo_line_to(cr, x7, 82);
  cairo_line_to(cr, x7, 76);
  cairo_stroke(cr);
  tresvin::art::text(cr, Font::SansBold, 13, "score 1234", (x0 + x6) / 2, 2, gold, tresvin::art::Align::Centre);
  tresvin::art::text(cr, Font::Sans, 13, "2 levels cleared", (x6 + x7) / 2 + 2, 80, ink, tresvin::art::Align::Centre);
  return c;
}

// The scalable icon: the same drawing as the PNG icons, written as SVG by Cairo.
void write_svg_icon(const fs::path& path) {
  constexpr double kSide = 256;
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSide, kSide);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  tresvin::art::draw_icon(cr, kSide);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = tresvin::gen::operandsOrExit(
      argc, argv, "OUT_DIR",
      "Draws every picture of the game into OUT_DIR (PNGs, the embedded pack, previews).", 1, 1);
  try {
    const fs::path out = args[0];
    const std::vector<NamedPicture> pictures = tresvin::pictures::all_pictures();

    // The pack: every PNG one after the other; the index names each one's place in it.
    std::vector<unsigned char> pack;
    std::string index = "// Generated by tresvin-gen-pictures: name, offset and size of each PNG in the pack.\n";
    for (const NamedPicture& p : pictures) {
      const std::vector<unsigned char> png = p.canvas.png();
      write_file(out / "pictures" / (p.name + ".png"), png);
      index += "{\"" + p.name + "\", " + std::to_string(pack.size()) + ", " + std::to_string(png.size()) + "},\n";
      pack.insert(pack.end(), png.begin(), png.end());
    }
    write_file(out / "pictures.pack", pack);
    write_text(out / "pictures_index.inc", index);

    std::vector<const NamedPicture*> every, small;
    for (const NamedPicture& p : pictures) {
      every.push_back(&p);
      if (p.canvas.width() <= 349) small.push_back(&p);
    }
    write_file(out / "contact-1x.png", contact_sheet(every, 1, 1600).png());
    write_file(out / "contact-3x.png", contact_sheet(small, 3, 1600).png());
    write_file(out / "preview-game.png", preview_game(pictures).png());
    write_file(out / "preview-title.png", preview_title(pictures).png());
    write_file(out / "preview-ranking.png", preview_ranking(pictures).png());
    write_file(out / "help-pictures" / "group-count.png", help_group_count(pictures).png());
    write_file(out / "help-pictures" / "score-display.png", help_score_display(pictures).png());
    write_svg_icon(out / "icon.svg");
    tresvin::art::release_fonts();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tresvin-gen-pictures: %s\n", e.what());
    return 1;
  }
}
