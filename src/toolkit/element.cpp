#include "toolkit/element.hpp"

#include <algorithm>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/internal.hpp"
#include "toolkit/window.hpp"

namespace tresvin::toolkit {

// ---- Element ----

Element::Element(Container* parent, Layer layer, int left, int top, int width, int height)
    : parent_(parent), layer_(layer), left_(left), top_(top), width_(std::max(0, width)), height_(std::max(0, height)) {
  if (parent_ != nullptr) {
    auto& list = layer_ == Layer::Windowed ? parent_->windowed_ : parent_->windowless_;
    list.push_back(this);  // behind the siblings made before it
    changed();
  }
}

Element::~Element() {
  if (App::exists()) App::current().impl().forget(this);
  detachFromParent();
}

void Element::detachFromParent() {
  if (parent_ == nullptr) return;
  changed();
  auto& list = layer_ == Layer::Windowed ? parent_->windowed_ : parent_->windowless_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

Window* Element::window() const {
  const Element* e = this;
  while (e->parent_ != nullptr) e = e->parent_;
  return dynamic_cast<Window*>(const_cast<Element*>(e));
}

void Element::changed() {
  if (Window* w = window(); w != nullptr && w->impl_ != nullptr) w->impl_->dirty = true;
}

void Element::move(int left, int top) { move(left, top, width_, height_); }

void Element::move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  changed();
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  changed();
}

void Element::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  changed();
}

void Element::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed();
}

void Element::setMousePointer(Pointer pointer) { pointer_ = pointer; }

void Element::setToolTip(std::string text) { toolTip_ = std::move(text); }

void Element::zOrder(int position) {
  if (parent_ == nullptr) return;
  auto& list = layer_ == Layer::Windowed ? parent_->windowed_ : parent_->windowless_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (position == 0) {
    list.insert(list.begin(), this);
  } else {
    list.push_back(this);
  }
  changed();
}

void Element::setFocus() {
  Window* w = window();
  if (w == nullptr) return;
  w->impl().focus = this;
  if (App::exists()) App::current().impl().focusChanged();
}

bool Element::hasFocus() const {
  Window* w = window();
  return w != nullptr && w->impl().focus == this;
}

void Element::refresh() {
  Window* w = window();
  if (w == nullptr) return;
  if (w->visible() && w->sdlRenderer() != nullptr) {
    if (App::exists() && !App::current().impl().drawRepaint()) {
      w->impl().dirty = w->impl().owed = true;
      return;
    }
    detail::paint(*w);
    detail::present(*w);
  }
}

void Element::invalidate() { changed(); }

bool Element::shown() const {
  for (const Element* e = this; e != nullptr; e = e->parent_) {
    if (!e->visible_) return false;
  }
  return window() != nullptr;
}

bool Element::usable() const {
  for (const Element* e = this; e != nullptr; e = e->parent_) {
    if (!e->enabled_) return false;
  }
  return true;
}

// ---- Container ----

Container::Container(Container* parent, Layer layer, int left, int top, int width, int height, Rgb back)
    : Element(parent, layer, left, top, width, height), backColor_(back) {}

Container::~Container() {
  // Children outlive their parent only as detached elements that are no longer shown.
  for (auto* list : {&windowed_, &windowless_}) {
    for (Element* child : std::vector<Element*>(*list)) child->parent_ = nullptr;
    list->clear();
  }
}

void Container::setPicture(Picture picture) {
  if (picture == picture_) return;
  picture_ = std::move(picture);
  changed();
}

void Container::setBackColor(Rgb color) {
  if (color == backColor_) return;
  backColor_ = color;
  changed();
}

// ---- PictureBox, Image, CustomDraw ----

PictureBox::PictureBox(Container& parent, int left, int top, int width, int height)
    : Container(&parent, Layer::Windowed, left, top, width, height, RGB(240, 240, 240)) {}

Image::Image(Container& parent, int left, int top, int width, int height)
    : Element(&parent, Layer::Windowless, left, top, width, height) {}

void Image::setPicture(Picture picture) {
  if (picture == picture_) return;
  picture_ = std::move(picture);
  if (picture_) move(left(), top(), picture_.width(), picture_.height());
  changed();
}

CustomDraw::CustomDraw(Container& parent, int left, int top, int width, int height)
    : Container(&parent, Layer::Windowed, left, top, width, height, RGB(0, 0, 0)) {}

// ---- Label ----

Label::Label(Container& parent, int left, int top, int width, int height)
    : Element(&parent, Layer::Windowless, left, top, width, height) {}

Label::~Label() = default;

void Label::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  fit();
  changed();
}

void Label::setFont(Font font) {
  if (font == font_) return;
  font_ = std::move(font);
  fit();
  changed();
}

void Label::setForeColor(Rgb color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  changed();
}

void Label::setAlignment(Align align) {
  if (align == align_) return;
  align_ = align;
  changed();
}

void Label::setTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  changed();
}

void Label::setBackColor(Rgb color) {
  if (color == backColor_) return;
  backColor_ = color;
  changed();
}

void Label::setAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  fit();
}

void Label::fit() {
  if (!autoSize_) return;
  detail::Extent e = detail::measure(font_, caption_);
  move(left(), top(), e.width, e.height);
}

// ---- TextBox ----

TextBox::TextBox(Container& parent, int left, int top, int width, int height)
    : Element(&parent, Layer::Windowed, left, top, width, height), edit_(std::make_unique<Edit>()) {
  setMousePointer(Pointer::Default);
}

TextBox::~TextBox() = default;

const std::string& TextBox::text() const { return edit_->text; }

void TextBox::setText(std::string text) {
  if (edit_->setText(text)) {
    changed();
    if (onChange) onChange();
  } else {
    changed();
  }
}

int TextBox::maxLength() const { return edit_->maxChars; }

void TextBox::setMaxLength(int characters) {
  std::string before = edit_->text;
  edit_->setLimit(characters);
  if (edit_->text != before) {
    changed();
    if (onChange) onChange();
  }
}

void TextBox::setFont(Font font) {
  font_ = std::move(font);
  changed();
}

void TextBox::setForeColor(Rgb color) {
  foreColor_ = color;
  changed();
}

void TextBox::setBackColor(Rgb color) {
  backColor_ = color;
  changed();
}

void TextBox::setBorder(bool border) {
  border_ = border;
  changed();
}

int TextBox::caret() const { return edit_->caret; }

void TextBox::setFocus() {
  Element::setFocus();
  changed();
}

}  // namespace tresvin::toolkit
