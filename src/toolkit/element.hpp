// The elements of a window: picture boxes, images, labels, the text box and custom-drawn areas.
//
// Every element has a parent, a place and size in pixels relative to the parent's top-left corner, a visible
// and an enabled state and a place in its parent's stacking order. An element is created in front of nothing:
// each new child goes behind the children its parent already has, so creating the elements in the order of a
// layout table (first row in front) gives that table's stacking. Windowless elements (images, labels) are
// drawn on the parent's own surface, below all windowed elements (picture boxes, text boxes, custom-drawn
// areas) of that parent.
//
// Elements are created by the program (usually as members of a window class, parents first) and are neither
// copied nor moved. Destroying a parent first is safe: its children are simply no longer shown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/canvas.hpp"
#include "toolkit/picture.hpp"

namespace tresvin::toolkit {

class Container;
class Window;

// Mouse pointer shapes. Default: a picture box, a custom-drawn area and a window show the arrow, a text box
// the I-beam, an image or a label whatever its parent shows.
enum class Pointer { Default, Arrow, Hand, IBeam };

enum class Align { Left, Center, Right };

// A font as the layout tables give it. Faces: "Tahoma" (drawn with DejaVu Sans), "Arial" (Liberation Sans),
// "Courier New" (Liberation Mono); any other name is looked up through fontconfig as it is. Points are at
// 96 dpi: 9.75 pt is 13 pixels, 10.5 pt 14, 18 pt 24.
struct Font {
  std::string face = "Tahoma";
  double points = 9.75;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// Mouse handlers get Button, Shift, X, Y:
// - Button: for mouse-down and mouse-up the button that went down or up (1 left, 2 right, 4 middle); for
//   mouse-move every button held, added up (0 none, 1 the left alone, 3 left and right ...).
// - Shift: 1 Shift, 2 Ctrl, 4 Alt, added up.
// - X, Y: the pointer in the element's own pixels; outside its bounds (also negative) while the element holds
//   the mouse capture and the pointer is elsewhere.
using MouseHandler = std::function<void(int Button, int Shift, int X, int Y)>;
using Handler = std::function<void()>;
// KeyAscii: the character typed (27 Esc, 13 Enter, 8 Backspace, 9 Tab, otherwise its Unicode code point).
using KeyHandler = std::function<void(int KeyAscii)>;
// Wheel steps, positive away from the user.
using WheelHandler = std::function<void(int steps)>;

class Element {
 public:
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  Container* parent() const { return parent_; }
  Window* window() const;  // the window this element is on; nullptr once its window is gone

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void move(int left, int top);
  void move(int left, int top, int width, int height);

  // Visible: whether the element itself is shown; it is seen when its parents are shown too.
  bool visible() const { return visible_; }
  virtual void setVisible(bool visible);
  // A disabled element takes the mouse presses that land on it and nothing happens; its children take none.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  Pointer mousePointer() const { return pointer_; }
  void setMousePointer(Pointer pointer);
  // A short text shown beside the pointer when it rests on the element; empty for none.
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string text);

  // 0 brings the element to the front of its parent's stacking order (of its layer), 1 sends it to the back.
  void zOrder(int position = 0);

  // Keyboard focus: key presses go to the window first (key preview) and then to the focused element.
  virtual void setFocus();
  bool hasFocus() const;

  // Repaints the whole window now, whatever handler is running.
  void refresh();
  // Asks for a repaint at the next idle moment (changes of properties do this themselves).
  void invalidate();

  // True when the element and all its parents are visible / enabled.
  bool shown() const;
  bool usable() const;

  // Events. Set any of them; unset ones do nothing.
  Handler onClick;       // a press and a release of a mouse button on the element
  Handler onDblClick;    // the second press of a double click (after its own mouse-down)
  MouseHandler onMouseDown;
  MouseHandler onMouseUp;
  MouseHandler onMouseMove;
  KeyHandler onKeyPress;  // while the element has the keyboard focus
  WheelHandler onMouseWheel;

  // The toolkit's own.
  enum class Layer { Windowed, Windowless };
  Layer layer() const { return layer_; }
  void detachFromParent();

 protected:
  Element(Container* parent, Layer layer, int left, int top, int width, int height);
  void changed();  // marks the window for a repaint

 private:
  friend class Container;
  friend class Window;
  Container* parent_ = nullptr;
  Layer layer_;
  int left_, top_, width_, height_;
  bool visible_ = true;
  bool enabled_ = true;
  Pointer pointer_ = Pointer::Default;
  std::string toolTip_;
};

// An element with a surface of its own that other elements can sit on: the window and the picture box.
class Container : public Element {
 public:
  ~Container() override;

  // The picture, shown unscaled from the top-left corner and clipped to the element.
  const Picture& picture() const { return picture_; }
  void setPicture(Picture picture);
  // The colour of the surface where no picture covers it.
  Rgb backColor() const { return backColor_; }
  void setBackColor(Rgb color);

  // Children, front first.
  const std::vector<Element*>& windowedChildren() const { return windowed_; }
  const std::vector<Element*>& windowlessChildren() const { return windowless_; }

 protected:
  Container(Container* parent, Layer layer, int left, int top, int width, int height, Rgb back);

 private:
  friend class Element;
  Picture picture_;
  Rgb backColor_;
  std::vector<Element*> windowed_;
  std::vector<Element*> windowless_;
};

// A picture box: a windowed element that shows a picture and takes mouse input.
class PictureBox : public Container {
 public:
  PictureBox(Container& parent, int left, int top, int width, int height);
};

// An image: a picture drawn on its parent's surface, shown or hidden, with a click. Its size follows its
// picture. A hidden image also serves as a holder of a picture that other elements take on.
class Image : public Element {
 public:
  explicit Image(Container& parent, int left = 0, int top = 0, int width = 0, int height = 0);

  const Picture& picture() const { return picture_; }
  void setPicture(Picture picture);  // resizes the image to the picture (when there is one)

 private:
  Picture picture_;
};

// A label: one line of text drawn on its parent's surface, from its top edge.
class Label : public Element {
 public:
  Label(Container& parent, int left, int top, int width, int height);
  ~Label() override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Rgb foreColor() const { return foreColor_; }
  void setForeColor(Rgb color);
  Align alignment() const { return align_; }
  void setAlignment(Align align);
  // Transparent (the default): the parent's surface shows around the letters; otherwise backColor fills it.
  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent);
  Rgb backColor() const { return backColor_; }
  void setBackColor(Rgb color);
  // Auto-size: width and height follow the caption.
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool autoSize);

  struct Cache;  // the toolkit's own: the rendered text

 private:
  void fit();
  std::string caption_;
  Font font_;
  Rgb foreColor_{};
  Rgb backColor_ = RGB(240, 240, 240);
  Align align_ = Align::Left;
  bool transparent_ = true;
  bool autoSize_ = false;
  std::unique_ptr<Cache> cache_;
  friend struct Painter;
};

// A one-line text box with a caret, keyboard focus and editing by Backspace, Delete, Left, Right, Home and
// End. Its length limit counts characters, not bytes ("Zoë" is 3). Typed text arrives only while it has the
// focus.
class TextBox : public Element {
 public:
  TextBox(Container& parent, int left, int top, int width, int height);
  ~TextBox() override;

  const std::string& text() const;  // UTF-8
  void setText(std::string text);   // cut to the length limit; the caret goes to the end
  int maxLength() const;            // characters; 0 for no limit
  void setMaxLength(int characters);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Rgb foreColor() const { return foreColor_; }
  void setForeColor(Rgb color);
  Rgb backColor() const { return backColor_; }
  void setBackColor(Rgb color);
  bool border() const { return border_; }
  void setBorder(bool border);  // a thin dark frame; off by default
  int caret() const;            // caret position in characters

  void setFocus() override;

  Handler onChange;  // after every change of the text

  struct Edit;   // the toolkit's own: text and caret
  struct Cache;  // the toolkit's own: the rendered text

 private:
  std::unique_ptr<Edit> edit_;
  Font font_;
  Rgb foreColor_{};
  Rgb backColor_ = RGB(255, 255, 255);
  bool border_ = false;
  std::unique_ptr<Cache> cache_;
  friend struct Painter;
  friend class App;
};

// A windowed area whose drawing is the program's own, e.g. a video frame. Nothing is drawn under it: what
// onDraw leaves untouched shows what lies behind. onDraw runs on every repaint of the window with a canvas
// whose `where()` is the element's place in the window's frame (in the window's logical pixels), clipped to
// its visible part. Call invalidate() when the drawing should change (a new video frame).
class CustomDraw : public Container {
 public:
  CustomDraw(Container& parent, int left, int top, int width, int height);

  std::function<void(Canvas& canvas)> onDraw;
};

// A control array: elements (or anything else) under whole-number indices, as Picture1(0..255) or
// Image3(1..5). ctl(i) is the element with index i; an index that was never added throws std::out_of_range.
template <class T>
class ControlArray {
 public:
  template <class... Args>
  T& add(int index, Args&&... args) {
    auto& slot = items_[index];
    slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
  }
  T& operator()(int index) const {
    auto it = items_.find(index);
    if (it == items_.end()) throw std::out_of_range("control array index " + std::to_string(index));
    return *it->second;
  }
  bool has(int index) const { return items_.count(index) != 0; }
  int lbound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int ubound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  std::size_t size() const { return items_.size(); }

 private:
  std::map<int, std::unique_ptr<T>> items_;
};

}  // namespace tresvin::toolkit
