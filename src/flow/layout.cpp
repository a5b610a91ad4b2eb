#include "flow/layout.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "board/board.hpp"
#include "commands/command.hpp"
#include "scores/best_scores.hpp"

namespace tresvin::flow {

namespace {

constexpr Font kTahoma{"Tahoma", 9.75, true};
constexpr Font kArial{"Arial", 9.75, true};
constexpr Font kCourier{"Courier New", 10.5, true};
constexpr Font kArialBig{"Arial", 18, false};

Element box(std::string_view name, int index, std::string_view parent, int x, int y, int w, int h, bool visible,
            std::string picture, bool hand = true) {
  Element e;
  e.name = name;
  e.index = index;
  e.kind = Kind::PictureBox;
  e.parent = parent;
  e.x = x;
  e.y = y;
  e.w = w;
  e.h = h;
  e.visible = visible;
  e.handCursor = hand;
  e.picture = std::move(picture);
  return e;
}

Element image(std::string_view name, int index, std::string_view parent, int x, int y, int w, int h, bool visible,
              std::string picture) {
  Element e = box(name, index, parent, x, y, w, h, visible, std::move(picture), false);
  e.kind = Kind::Image;
  return e;
}

Element label(std::string_view name, int index, std::string_view parent, int x, int y, int w, int h,
              std::string_view caption, Font font, Colour colour, Align align, bool autoSize = false) {
  Element e = box(name, index, parent, x, y, w, h, true, {}, false);
  e.kind = Kind::Label;
  e.caption = caption;
  e.font = font;
  e.colour = colour;
  e.align = align;
  e.autoSize = autoSize;
  return e;
}

std::string idOf(std::string_view name, int index) {
  std::string s(name);
  if (index >= 0) s += "(" + std::to_string(index) + ")";
  return s;
}

// The embedded picture of holder `name`(index); the names follow assets/PICTURES.md.
std::string pictureOf(std::string_view name, int index) {
  const std::string i = std::to_string(index);
  if (name == "Image5") return "button/" + i + "/idle";
  if (name == "Image6") return "button/" + i + "/hover";
  if (name == "Image7") return "button/" + i + "/pressed";
  if (name == "Image1") return "cell/" + i;
  if (name == "Image3") return "cell-hover/" + i;
  if (name == "Image14") return "cell-pop/" + i;
  if (name == "Image4") return "big-face/" + i;
  if (name == "Image9") return "switch/" + i + "/on";
  if (name == "Image10") return "switch/" + i + "/off";
  if (name == "start0") return "start/" + i + "/normal";
  if (name == "start1") return "start/" + i + "/lit";
  if (name == "Image20") return "banner/" + i;
  if (name == "Image16") return "ok/released";
  if (name == "Image17") return "ok/pressed";
  if (name == "Image18") return "send/released";
  if (name == "Image19") return "send/pressed";
  if (name == "Image15") return "panel/about";
  if (name == "Image2") return "panel/congratulation";
  if (name == "Image13") return "panel/you-win";
  if (name == "Image12") return "panel/ready";
  if (name == "Image11") return "panel/game-over";
  return {};
}

std::vector<Element> buildLayout() {
  std::vector<Element> t;
  // The title screen covers everything.
  t.push_back(box("Picture3", -1, "Form1", 0, 0, 640, 480, true, std::string(kTitle), false));
  t.push_back(box("Picture4", 0, "Picture3", 164, 311, 349, 44, true, pictureOf("start0", 0)));
  t.push_back(box("Picture4", 1, "Picture3", 164, 360, 349, 44, true, pictureOf("start0", 1)));
  t.push_back(box("Picture4", 2, "Picture3", 164, 410, 349, 44, true, pictureOf("start0", 2)));
  for (int k = 0; k < 2; ++k)
    t.push_back(image("Image20", k, "Picture3", 47, 180, 548, 120, false, pictureOf("Image20", k)));

  Element web1 = box("WebBrowser1", -1, "Form1", 23, 23, 452, 437, false, {}, false);
  web1.kind = Kind::WebView;
  t.push_back(web1);
  t.push_back(box("Picture2", 13, "Form1", 616, 3, 21, 21, true, pictureOf("Image5", 13)));
  Element inet = box("Inet4", -1, "Form1", 0, 0, 0, 0, false, {}, false);
  inet.kind = Kind::HttpClient;
  t.push_back(inet);
  t.push_back(box("Picture2", 11, "Form1", 508, 421, 113, 18, true, pictureOf("Image5", 11)));
  t.push_back(box("Picture2", 10, "Form1", 508, 401, 113, 18, true, pictureOf("Image5", 10)));

  // The quit and new-game panels cover the ranking and message panels.
  t.push_back(box("Picture9", -1, "Form1", 23, 23, 452, 437, false, "panel/quit", false));
  t.push_back(box("Picture2", 7, "Picture9", 228, 340, 63, 42, false, pictureOf("Image5", 7)));
  t.push_back(box("Picture2", 6, "Picture9", 47, 314, 89, 52, false, pictureOf("Image5", 6)));
  t.push_back(box("Picture5", -1, "Form1", 23, 23, 452, 437, false, "panel/new-game", false));
  t.push_back(box("Picture2", 9, "Picture5", 47, 314, 89, 52, false, pictureOf("Image5", 9)));
  t.push_back(box("Picture2", 8, "Picture5", 228, 340, 63, 42, false, pictureOf("Image5", 8)));

  t.push_back(box("Picture8", -1, "Form1", 23, 23, 452, 437, false, "panel/ranking", false));
  t.push_back(box("Picture2", 12, "Picture8", 218, 137, 207, 16, false, pictureOf("Image5", 12)));
  t.push_back(box("Picture11", -1, "Picture8", 36, 208, 41, 14, false, pictureOf("Image18", -1)));
  t.push_back(image("Image15", -1, "Picture8", 0, 0, 452, 437, true, pictureOf("Image15", -1)));
  for (int k = 0; k < scores::kRows; ++k)
    t.push_back(label("Label4", k, "Picture8", 96, 207 + 24 * k, 0, 16, {}, kCourier,
                      k == 0 ? rgb(255, 0, 0) : rgb(240, 0, 0), Align::Left, true));

  Element panel = box("Picture7", -1, "Form1", 23, 23, 452, 437, true, pictureOf("Image12", -1));
  panel.enabled = false;
  t.push_back(panel);
  t.push_back(box("Picture10", -1, "Picture7", 287, 369, 40, 40, false, pictureOf("Image16", -1)));
  Element text = box("Text1", -1, "Picture7", 81, 375, 194, 29, false, {}, false);
  text.kind = Kind::TextBox;
  text.font = kArialBig;
  text.colour = rgb(255, 128, 0);
  text.background = rgb(249, 249, 249);
  text.maxLength = 15;
  t.push_back(text);
  t.push_back(image("Image2", -1, "Picture7", 0, 0, 452, 437, false, pictureOf("Image2", -1)));
  t.push_back(image("Image13", -1, "Picture7", 0, 0, 452, 437, false, pictureOf("Image13", -1)));
  t.push_back(image("Image12", -1, "Picture7", 0, 0, 452, 437, false, pictureOf("Image12", -1)));
  t.push_back(image("Image11", -1, "Picture7", 0, 0, 452, 437, false, pictureOf("Image11", -1)));

  t.push_back(box("Picture6", 1, "Form1", 516, 457, 88, 11, true, pictureOf("Image9", 1)));
  t.push_back(box("Picture6", 0, "Form1", 516, 445, 88, 11, true, pictureOf("Image9", 0)));
  Element exitButton = box("Picture2", 5, "Form1", 514, 134, 90, 14, false, pictureOf("Image5", 5));
  t.push_back(exitButton);
  t.push_back(box("Picture2", 4, "Form1", 514, 115, 90, 14, true, pictureOf("Image5", 4)));
  t.push_back(box("Picture2", 3, "Form1", 514, 96, 90, 14, true, pictureOf("Image5", 3)));
  t.push_back(box("Picture2", 2, "Form1", 514, 78, 90, 14, true, pictureOf("Image5", 2)));
  t.push_back(box("Picture2", 1, "Form1", 508, 359, 113, 18, true, pictureOf("Image5", 1)));
  t.push_back(box("Picture2", 0, "Form1", 508, 380, 113, 18, true, pictureOf("Image5", 0)));
  for (int i = 0; i < board::kCells; ++i)
    t.push_back(box("Picture1", i, "Form1", cellLeft(board::colOf(i)), cellTop(board::rowOf(i)), kCellSize, kCellSize,
                    false, {}));

  Element web2 = box("WebBrowser2", -1, "Form1", 0, -40, 40, 30, false, {}, false);
  web2.kind = Kind::WebView;
  t.push_back(web2);
  t.push_back(label("Label3", -1, "Form1", 555, 5, 56, 16, "", kTahoma, rgb(192, 0, 0), Align::Centre));
  t.push_back(image("Image4", 1, "Form1", 590, 195, 40, 33, false, pictureOf("Image4", 1)));
  t.push_back(image("Image4", 2, "Form1", 486, 222, 40, 33, false, pictureOf("Image4", 2)));
  t.push_back(image("Image4", 3, "Form1", 591, 309, 39, 33, false, pictureOf("Image4", 3)));
  t.push_back(image("Image4", 4, "Form1", 487, 280, 39, 37, false, pictureOf("Image4", 4)));
  t.push_back(image("Image4", 5, "Form1", 595, 247, 41, 42, false, pictureOf("Image4", 5)));
  constexpr std::array<int, board::kKinds> counterTop = {200, 230, 320, 290, 260};
  constexpr std::array<Colour, board::kKinds> counterColour = {rgb(255, 0, 0), rgb(255, 255, 192), rgb(128, 64, 0),
                                                   rgb(0, 128, 128), rgb(224, 224, 224)};
  for (int k = 0; k < board::kKinds; ++k)
    t.push_back(label("Label2", k, "Form1", 536, counterTop[static_cast<std::size_t>(k)], 40, 16, "PASS", kArial,
                      counterColour[static_cast<std::size_t>(k)], Align::Centre));
  t.push_back(label("Label1", -1, "Form1", 564, 164, 56, 16, "0000000", kTahoma, rgb(255, 255, 200), Align::Centre));
  return t;
}

std::vector<Holder> buildHolders() {
  std::vector<Holder> h;
  // Widths and heights of the fourteen command buttons' pictures, by index.
  using PerButton = std::array<int, commands::kCommandCount>;
  constexpr PerButton buttonW = {113, 113, 90, 90, 90, 90, 89, 63, 63, 89, 113, 113, 207, 21};
  constexpr PerButton buttonH = {18, 18, 14, 14, 14, 14, 52, 42, 42, 52, 18, 18, 16, 21};
  for (std::string_view set : {"Image5", "Image6", "Image7"})
    for (int k = 0; k < commands::kCommandCount; ++k)
      h.push_back(
          {set, k, buttonW[static_cast<std::size_t>(k)], buttonH[static_cast<std::size_t>(k)], pictureOf(set, k)});
  for (int k = 0; k <= 6; ++k) h.push_back({"Image1", k, kCellSize, kCellSize, pictureOf("Image1", k)});
  for (std::string_view set : {"Image3", "Image14"})
    for (int k = 1; k <= board::kKinds; ++k) h.push_back({set, k, kCellSize, kCellSize, pictureOf(set, k)});
  for (std::string_view set : {"Image9", "Image10"})
    for (int k = 0; k < 2; ++k) h.push_back({set, k, 88, 11, pictureOf(set, k)});
  h.push_back({"Image16", -1, 40, 40, pictureOf("Image16", -1)});
  h.push_back({"Image17", -1, 40, 40, pictureOf("Image17", -1)});
  h.push_back({"Image18", -1, 41, 14, pictureOf("Image18", -1)});
  h.push_back({"Image19", -1, 41, 14, pictureOf("Image19", -1)});
  for (std::string_view set : {"start0", "start1"})
    for (int k = 0; k < kTitleButtons; ++k) h.push_back({set, k, 349, 44, pictureOf(set, k)});
  return h;
}

}  // namespace

std::string Element::id() const { return idOf(name, index); }
std::string Holder::id() const { return idOf(name, index); }

std::span<const Element> layout() {
  static const std::vector<Element> table = buildLayout();
  return table;
}

std::optional<Element> element(std::string_view id) {
  for (const Element& e : layout())
    if (e.id() == id) return e;
  return std::nullopt;
}

std::span<const Holder> holders() {
  static const std::vector<Holder> table = buildHolders();
  return table;
}

std::span<const TimerSpec> timers() {
  static constexpr std::array<TimerSpec, 4> table = {{
      {"Timer1", 1, false},     // counts the score display up
      {"Timer2", 80, false},    // blinks a new ranking row
      {"Timer3", 3000, false},  // restarts the music when it has ended
      {"Timer4", 1000, false},  // the idle blink; each tick picks its next interval
  }};
  return table;
}

}  // namespace tresvin::flow
