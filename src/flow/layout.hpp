// The main window's screen layout as data: every element with its parent, place, size, starting visibility,
// stacking order and the picture it starts with, plus the hidden picture holders and the timers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tresvin::flow {

enum class Kind {
  PictureBox,  // takes mouse input, shows its picture unscaled from its top-left corner
  Image,       // drawn on its parent's surface, below the parent's picture boxes
  Label,       // a caption drawn on its parent's surface
  TextBox,     // the name entry box
  WebView,     // an embedded page view
  HttpClient,  // no place on screen
};

enum class Align { Left, Centre };

struct Font {
  std::string_view family;  // "Tahoma", "Arial", "Courier New"
  double points = 0;
  bool bold = false;
};

struct Colour {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour rgb(unsigned char r, unsigned char g, unsigned char b) { return {r, g, b}; }

struct Element {
  std::string_view name;  // control name: "Picture4"
  int index = -1;         // element of a control array, -1 for a single control
  Kind kind = Kind::PictureBox;
  std::string_view parent;  // "Form1" or the name of a single picture box
  int x = 0, y = 0, w = 0, h = 0;
  bool visible = true;
  bool enabled = true;
  bool handCursor = false;
  // The embedded picture the element shows at start ("panel/ready"); empty for none.
  std::string picture;
  // Labels only.
  std::string_view caption;
  Font font;
  Colour colour;
  Align align = Align::Left;
  bool autoSize = false;
  // Text box only.
  Colour background;
  int maxLength = 0;

  std::string id() const;  // "Picture4(1)" or "Picture3"
};

// All elements of Form1 in stacking order within each parent, the first in front. The window itself is not
// listed. Elements of one control array are listed one by one.
std::span<const Element> layout();
// The element with this id ("Picture2(5)", "Label1"); nothing for an unknown id.
std::optional<Element> element(std::string_view id);

// A hidden holder of one picture that elements take on.
struct Holder {
  std::string_view name;  // "Image5"
  int index = -1;
  int w = 0, h = 0;
  std::string picture;  // the embedded picture it holds: "button/3/idle"
  std::string id() const;
};
std::span<const Holder> holders();

struct TimerSpec {
  std::string_view name;
  int intervalMs = 0;
  bool enabled = false;
};
// The four timers of Form1 with their intervals and their state at start.
std::span<const TimerSpec> timers();

// The game-screen picture (Form1's background) and the title picture.
inline constexpr std::string_view kGameScreen = "screen";
inline constexpr std::string_view kTitle = "title";

// Where the board cell (r, c) sits: left 26 + 28 c, top 431 - 27 r.
inline constexpr int cellLeft(int c) { return 26 + 28 * c; }
inline constexpr int cellTop(int r) { return 431 - 27 * r; }
inline constexpr int kCellSize = 25;

// The title screen's buttons Picture4: BEGINNER MODE, EXPERT MODE, EXIT TO WINDOWS.
inline constexpr int kTitleButtons = 3;

}  // namespace tresvin::flow
