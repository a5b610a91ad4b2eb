// The toolkit's inner parts shared by its source files (not for the game).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/app.hpp"
#include "toolkit/detail/text_edit.hpp"
#include "toolkit/element.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/window.hpp"

namespace tresvin::toolkit {

struct Picture::Data {
  explicit Data(SDL_Surface* s);
  // PNG bytes of the program's lifetime, of this size, decoded on first use (on the drawing thread).
  Data(std::span<const unsigned char> png, int width, int height);
  ~Data() { SDL_FreeSurface(surface_); }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  SDL_Surface* surface() const;  // ARGB8888
  bool opaque() const;           // no pixel lets anything behind it show: copied without blending
  // Frees the decoded pixels when the PNG bytes are there to decode them again; the pointer surface() gave
  // is then dangling. For a window that has made its own copy of them for drawing.
  void releasePixels() const;
  bool holdsPixels() const { return surface_ != nullptr; }
  const int w;
  const int h;

 private:
  std::span<const unsigned char> png_;
  mutable SDL_Surface* surface_ = nullptr;
  mutable bool opaque_ = true;
  mutable bool opacityKnown_ = false;
};

struct Label::Cache {
  SDL_Texture* texture = nullptr;  // white text; the colour comes from the colour modulation
  std::string caption;
  Font font;
  int room = 0;     // the label's width when the text was made
  int width = 0;    // of the texture
  int height = 0;
  int drawnWidth = 0;  // narrower than the texture when the caption is squeezed into its label
  int drawnTop = 0;
  int screenWidth = 0;  // of the texture, in screen pixels (width and height are logical)
  int screenHeight = 0;
  ~Cache() { SDL_DestroyTexture(texture); }
};

struct TextBox::Edit : detail::TextEdit {};

struct TextBox::Cache {
  SDL_Texture* texture = nullptr;
  std::string text;
  Font font;
  int width = 0;
  int height = 0;
  int scroll = 0;  // pixels of text scrolled off to the left
  int screenWidth = 0;  // of the texture, in screen pixels (width and height are logical)
  int screenHeight = 0;
  ~Cache() { SDL_DestroyTexture(texture); }
};

struct Window::Impl {
  SDL_Texture* frame = nullptr;  // the frame as last drawn, at the screen's size (logical size x scale)
  bool dirty = true;
  bool owed = false;  // a repaint was left out (AppOptions::drawEvery): the frame is behind the elements
  Element* focus = nullptr;
  struct Cached {
    std::weak_ptr<const Picture::Data> owner;
    SDL_Texture* texture = nullptr;
  };
  std::unordered_map<const Picture::Data*, Cached> textures;
  // The panel reveal in progress: this target shows `revealTexture` instead of its own surface.
  const Container* revealTarget = nullptr;
  SDL_Texture* revealTexture = nullptr;
  Picture handCursorPicture;
  int handHotX = 0;
  int handHotY = 0;
  SDL_Cursor* handCursor = nullptr;
  std::unique_ptr<Timer> minimizeCheck;  // see Window::confirmMinimized
  bool lowerOnFocusLost = false;         // a clicked backdrop goes back down once the front window has the focus

  SDL_Texture* texture(SDL_Renderer* renderer, const Picture& picture);
  void dropTextures();
};

namespace detail {

// SDL's video was started without an App (the screen's size was asked first): the next App takes it over
// instead of starting it again. takeKeptVideo tells whether there was one to take and clears it.
void keepVideoForApp();
bool takeKeptVideo();

// Drawing of a window's element tree into its frame, and presenting the frame.
void paint(Window& window);
void present(Window& window);
// Reads a part of the window's frame: in logical pixels (the top-left screen pixel of each), or in screen
// pixels.
Pixels readFrame(const Window& window, int x, int y, int w, int h);
Pixels readScreenFrame(const Window& window, int x, int y, int w, int h);
// Frees the textures that elements of this tree keep for the window's renderer.
void releaseGraphics(Element& element);
// The picture (ARGB8888) enlarged by whole pixels, a new surface; nullptr when there is no memory for it.
SDL_Surface* enlarged(SDL_Surface* picture, int scale);
// A rectangle of one colour; with alpha below 255 blended over what is there.
void fillRect(SDL_Renderer* renderer, const SDL_Rect& rect, Rgb color, Uint8 alpha = 255);
// The whole-number scale the renderer draws at (the window's).
int scaleOf(SDL_Renderer* renderer);
// A text drawn once into the renderer's current target (dialogs, tool tips).
void drawText(SDL_Renderer* renderer, const Font& font, std::string_view utf8, Rgb color, int x, int y);
// The element's top-left corner in its window's logical pixels.
SDL_Point origin(const Element& element);
// The part of the window where the element can be seen (its box clipped by every parent's box).
SDL_Rect visibleRect(const Element& element);

}  // namespace detail

struct App::Impl {
  static constexpr std::int64_t kNever = INT64_MAX;
  AppOptions options;
  std::int64_t virtualNow = 0;
  std::uint64_t realStart = 0;
  bool quitRequested = false;
  std::uint32_t postType = 0;
  std::vector<Window*> windows;
  std::vector<Timer*> timers;
  std::uint64_t timerSerial = 0;
  std::multimap<std::int64_t, std::function<void()>> scheduled;
  std::uint64_t repaints = 0;
  // Whether this explicit repaint is drawn (see AppOptions::drawEvery).
  bool drawRepaint() { return options.drawEvery <= 1 || ++repaints % static_cast<std::uint64_t>(options.drawEvery) == 0; }

  // Mouse.
  Element* capture = nullptr;
  Element* pressed = nullptr;  // where the held buttons went down
  int buttons = 0;             // held buttons, 1 left, 2 right, 4 middle
  Window* pointerWindow = nullptr;
  int pointerX = 0;
  int pointerY = 0;

  // Modal dialogs: input goes only to the innermost root and its children.
  std::vector<Element*> modal;

  // Tool tips and the text box caret.
  Element* hover = nullptr;
  std::unique_ptr<Timer> toolTipTimer;
  Element* toolTipShown = nullptr;
  int toolTipX = 0;
  int toolTipY = 0;
  std::unique_ptr<Timer> caretTimer;
  bool caretOn = true;
  SDL_Cursor* arrowCursor = nullptr;
  SDL_Cursor* handCursor = nullptr;  // when the window has no hand picture of its own
  SDL_Cursor* ibeamCursor = nullptr;
  int injectedButtons = 0;  // buttons held by injected input, as its motion events carry them
  std::function<void()> activated;  // one of the windows took the keyboard focus (LaterCopies)

  std::int64_t now() const;
  Window* find(std::uint32_t id) const;
  void dispatch(const SDL_Event& event);
  // The loop: handles queued events and due timers until `done` says so (checked whenever nothing is
  // queued or due) or the deadline passes; paints dirty windows before it waits.
  void loop(std::int64_t deadline, const std::function<bool()>& done);
  // The blocking wait: no event is handled, the windows stay on the screen.
  void block(std::int64_t ms);
  bool fireDueTimer();
  std::int64_t nextDue() const;
  void runScheduled(std::int64_t upTo);
  void paintDirty();
  // The tool tip shown goes (its window is repainted without it).
  void hideToolTip();
  void forget(Element* element);
  bool inModalScope(const Element* element) const;
  Element* validCapture();
  void updateTextInput();
  void updateCursor(Window& window, Element* under);
  void focusChanged();

  void mouseMove(Window& window, int x, int y, int state);
  void mouseButton(Window& window, int x, int y, int button, bool down, int clicks);
  void mouseWheel(Window& window, int steps);
  void keyDown(Window& window, SDL_Keycode sym, std::uint16_t mod);
  void textInput(Window& window, const char* utf8);
  void keyPress(Window& window, int keyAscii, std::string_view typed);
  void windowEvent(Window& window, const SDL_WindowEvent& event);
};

// Runs a handler when it is set, through a copy: the handler may replace itself or destroy its element.
template <class F, class... Args>
void call(const F& handler, Args... args) {
  if (!handler) return;
  F copy = handler;
  copy(args...);
}

inline TextBox* focusedTextBox(Window& w) { return dynamic_cast<TextBox*>(w.impl().focus); }

// Whether (x, y) of the window lies on the part of the element that can be seen.
bool inside(const Element& e, int x, int y);
// Hit test: the element that takes a mouse press at (x, y) of the window (nullptr when a disabled one
// swallows it or nothing is there). With `ignoreEnabled`, simply the frontmost shown element there.
Element* hitTest(Window& window, int x, int y, bool ignoreEnabled);

}  // namespace tresvin::toolkit
