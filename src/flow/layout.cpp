#include "flow/layout.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tresvin::flow {

namespace {

constexpr Font kTahoma{"Tahoma", 9.75, true};
constexpr Font kArial{"Arial", 9.75, true};
constexpr Font kCourier{"Courier New", 10.5, true};
constexpr Font kArialBig{"Arial", 18, false};

Element box(std::string_view name, int index, std::string_view parent, int x, int y, int w, int h, bool visible,
            std::string_view picture, bool hand = true) {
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
  e.picture = picture;
  return e;
}

Element image(std::string_view name, int index, std::string_view parent, int x, int y, int w, int h, bool visible,
              std::string_view picture) {
  Element e = box(name, index, parent, x, y, w, h, visible, picture, false);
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

constexpr std::array<std::string_view, 14> kButtonIdle = {
    "Image5(0)", "Image5(1)", "Image5(2)",  "Image5(3)",  "Image5(4)",  "Image5(5)",  "Image5(6)",
    "Image5(7)", "Image5(8)", "Image5(9)", "Image5(10)", "Image5(11)", "Image5(12)", "Image5(13)"};
constexpr std::array<std::string_view, 3> kStartNormal = {"start0(0)", "start0(1)", "start0(2)"};
constexpr std::array<std::string_view, 2> kBanner = {"Image20(0)", "Image20(1)"};
constexpr std::array<std::string_view, 2> kSwitchOn = {"Image9(0)", "Image9(1)"};
constexpr std::array<std::string_view, 6> kBigFace = {"", "Image4(1)", "Image4(2)", "Image4(3)", "Image4(4)",
                                                      "Image4(5)"};

std::vector<Element> buildLayout() {
  std::vector<Element> t;
  // The title screen covers everything.
  t.push_back(box("Picture3", -1, "Form1", 0, 0, 640, 480, true, kTitle, false));
  t.push_back(box("Picture4", 0, "Picture3", 164, 311, 349, 44, true, kStartNormal[0]));
  t.push_back(box("Picture4", 1, "Picture3", 164, 360, 349, 44, true, kStartNormal[1]));
  t.push_back(box("Picture4", 2, "Picture3", 164, 410, 349, 44, true, kStartNormal[2]));
  for (int k = 0; k < 2; ++k) t.push_back(image("Image20", k, "Picture3", 47, 180, 548, 120, false, kBanner[k]));

  Element web1 = box("WebBrowser1", -1, "Form1", 23, 23, 452, 437, false, {}, false);
  web1.kind = Kind::WebView;
  t.push_back(web1);
  t.push_back(box("Picture2", 13, "Form1", 616, 3, 21, 21, true, kButtonIdle[13]));
  Element inet = box("Inet4", -1, "Form1", 0, 0, 0, 0, false, {}, false);
  inet.kind = Kind::HttpClient;
  t.push_back(inet);
  t.push_back(box("Picture2", 11, "Form1", 508, 421, 113, 18, true, kButtonIdle[11]));
  t.push_back(box("Picture2", 10, "Form1", 508, 401, 113, 18, true, kButtonIdle[10]));

  // The quit and new-game panels cover the ranking and message panels.
  t.push_back(box("Picture9", -1, "Form1", 23, 23, 452, 437, false, "quit", false));
  t.push_back(box("Picture2", 7, "Picture9", 228, 340, 63, 42, false, kButtonIdle[7]));
  t.push_back(box("Picture2", 6, "Picture9", 47, 314, 89, 52, false, kButtonIdle[6]));
  t.push_back(box("Picture5", -1, "Form1", 23, 23, 452, 437, false, "newgame", false));
  t.push_back(box("Picture2", 9, "Picture5", 47, 314, 89, 52, false, kButtonIdle[9]));
  t.push_back(box("Picture2", 8, "Picture5", 228, 340, 63, 42, false, kButtonIdle[8]));

  t.push_back(box("Picture8", -1, "Form1", 23, 23, 452, 437, false, "ranking", false));
  t.push_back(box("Picture2", 12, "Picture8", 218, 137, 207, 16, false, kButtonIdle[12]));
  t.push_back(box("Picture11", -1, "Picture8", 36, 208, 41, 14, false, "Image18"));
  t.push_back(image("Image15", -1, "Picture8", 0, 0, 452, 437, true, "Image15"));
  for (int k = 0; k < 8; ++k)
    t.push_back(label("Label4", k, "Picture8", 96, 207 + 24 * k, 0, 16, {}, kCourier,
                      k == 0 ? rgb(255, 0, 0) : rgb(240, 0, 0), Align::Left, true));

  Element panel = box("Picture7", -1, "Form1", 23, 23, 452, 437, true, "Image12");
  panel.enabled = false;
  t.push_back(panel);
  t.push_back(box("Picture10", -1, "Picture7", 287, 369, 40, 40, false, "Image16"));
  Element text = box("Text1", -1, "Picture7", 81, 375, 194, 29, false, {}, false);
  text.kind = Kind::TextBox;
  text.font = kArialBig;
  text.colour = rgb(255, 128, 0);
  text.background = rgb(249, 249, 249);
  text.maxLength = 15;
  t.push_back(text);
  t.push_back(image("Image2", -1, "Picture7", 0, 0, 452, 437, false, "Image2"));
  t.push_back(image("Image13", -1, "Picture7", 0, 0, 452, 437, false, "Image13"));
  t.push_back(image("Image12", -1, "Picture7", 0, 0, 452, 437, false, "Image12"));
  t.push_back(image("Image11", -1, "Picture7", 0, 0, 452, 437, false, "Image11"));

  t.push_back(box("Picture6", 1, "Form1", 516, 457, 88, 11, true, kSwitchOn[1]));
  t.push_back(box("Picture6", 0, "Form1", 516, 445, 88, 11, true, kSwitchOn[0]));
  Element exitButton = box("Picture2", 5, "Form1", 514, 134, 90, 14, false, kButtonIdle[5]);
  t.push_back(exitButton);
  t.push_back(box("Picture2", 4, "Form1", 514, 115, 90, 14, true, kButtonIdle[4]));
  t.push_back(box("Picture2", 3, "Form1", 514, 96, 90, 14, true, kButtonIdle[3]));
  t.push_back(box("Picture2", 2, "Form1", 514, 78, 90, 14, true, kButtonIdle[2]));
  t.push_back(box("Picture2", 1, "Form1", 508, 359, 113, 18, true, kButtonIdle[1]));
  t.push_back(box("Picture2", 0, "Form1", 508, 380, 113, 18, true, kButtonIdle[0]));
  for (int i = 0; i < 256; ++i)
    t.push_back(box("Picture1", i, "Form1", cellLeft(i % 16), cellTop(i / 16), kCellSize, kCellSize, false, {}));

  Element web2 = box("WebBrowser2", -1, "Form1", 0, -40, 40, 30, false, {}, false);
  web2.kind = Kind::WebView;
  t.push_back(web2);
  t.push_back(label("Label3", -1, "Form1", 555, 5, 56, 16, "", kTahoma, rgb(192, 0, 0), Align::Centre));
  t.push_back(image("Image4", 1, "Form1", 590, 195, 40, 33, false, kBigFace[1]));
  t.push_back(image("Image4", 2, "Form1", 486, 222, 40, 33, false, kBigFace[2]));
  t.push_back(image("Image4", 3, "Form1", 591, 309, 39, 33, false, kBigFace[3]));
  t.push_back(image("Image4", 4, "Form1", 487, 280, 39, 37, false, kBigFace[4]));
  t.push_back(image("Image4", 5, "Form1", 595, 247, 41, 42, false, kBigFace[5]));
  constexpr std::array<int, 5> counterTop = {200, 230, 320, 290, 260};
  constexpr std::array<Colour, 5> counterColour = {rgb(255, 0, 0), rgb(255, 255, 192), rgb(128, 64, 0),
                                                   rgb(0, 128, 128), rgb(224, 224, 224)};
  for (int k = 0; k < 5; ++k)
    t.push_back(label("Label2", k, "Form1", 536, counterTop[static_cast<std::size_t>(k)], 40, 16, "PASS", kArial,
                      counterColour[static_cast<std::size_t>(k)], Align::Centre));
  t.push_back(label("Label1", -1, "Form1", 564, 164, 56, 16, "0000000", kTahoma, rgb(255, 255, 200), Align::Centre));
  return t;
}

std::vector<Holder> buildHolders() {
  std::vector<Holder> h;
  constexpr std::array<std::array<int, 2>, 14> buttonSize = {{{113, 18},
                                                              {113, 18},
                                                              {90, 14},
                                                              {90, 14},
                                                              {90, 14},
                                                              {90, 14},
                                                              {89, 52},
                                                              {63, 42},
                                                              {63, 42},
                                                              {89, 52},
                                                              {113, 18},
                                                              {113, 18},
                                                              {207, 16},
                                                              {21, 21}}};
  for (std::string_view set : {"Image5", "Image6", "Image7"})
    for (int k = 0; k < 14; ++k)
      h.push_back({set, k, buttonSize[static_cast<std::size_t>(k)][0], buttonSize[static_cast<std::size_t>(k)][1]});
  for (int k = 0; k <= 6; ++k) h.push_back({"Image1", k, kCellSize, kCellSize});
  for (std::string_view set : {"Image3", "Image14"})
    for (int k = 1; k <= 5; ++k) h.push_back({set, k, kCellSize, kCellSize});
  for (std::string_view set : {"Image9", "Image10"})
    for (int k = 0; k < 2; ++k) h.push_back({set, k, 88, 11});
  h.push_back({"Image16", -1, 40, 40});
  h.push_back({"Image17", -1, 40, 40});
  h.push_back({"Image18", -1, 41, 14});
  h.push_back({"Image19", -1, 41, 14});
  for (std::string_view set : {"start0", "start1"})
    for (int k = 0; k < 3; ++k) h.push_back({set, k, 349, 44});
  return h;
}

std::string idOf(std::string_view name, int index) {
  std::string s(name);
  if (index >= 0) s += "(" + std::to_string(index) + ")";
  return s;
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
