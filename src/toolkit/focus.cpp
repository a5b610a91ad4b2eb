#include <SDL.h>

#include <algorithm>

#include "toolkit/detail/internal.hpp"

// Who holds the mouse and the keyboard: the capture, the focus, modal scopes, text input; and what the pointer
// shows: its shape and the tool tip.

namespace tresvin::toolkit {

void App::Impl::hideToolTip() {
  if (toolTipShown == nullptr) return;
  toolTipShown->invalidate();
  toolTipShown = nullptr;
}

void App::Impl::forget(Element* element) {
  if (capture == element) capture = nullptr;
  if (pressed == element) pressed = nullptr;
  if (hover == element) hover = nullptr;
  if (toolTipShown == element) toolTipShown = nullptr;
  modal.erase(std::remove(modal.begin(), modal.end(), element), modal.end());
  bool focusLost = false;
  for (Window* w : windows) {
    if (w->impl().focus == element) {
      w->impl().focus = nullptr;
      focusLost = true;
    }
  }
  if (pointerWindow == element) pointerWindow = nullptr;
  windows.erase(std::remove(windows.begin(), windows.end(), element), windows.end());
  if (focusLost) focusChanged();
}

bool App::Impl::inModalScope(const Element* element) const {
  if (modal.empty()) return true;
  for (const Element* e = element; e != nullptr; e = e->parent()) {
    if (e == modal.back()) return true;
  }
  return false;
}

Element* App::Impl::validCapture() {
  if (capture != nullptr && (!capture->shown() || !capture->usable())) capture = nullptr;
  return capture;
}

void App::Impl::updateTextInput() {
  bool want = false;
  for (Window* w : windows) {
    TextBox* box = focusedTextBox(*w);
    if (box != nullptr && box->shown() && box->usable() && inModalScope(box)) want = true;
  }
  if (want && SDL_IsTextInputActive() == SDL_FALSE) SDL_StartTextInput();
  if (!want && SDL_IsTextInputActive() == SDL_TRUE) SDL_StopTextInput();
}

void App::Impl::focusChanged() {
  bool anyBox = false;
  for (Window* w : windows) {
    if (focusedTextBox(*w) != nullptr) {
      anyBox = true;
      w->impl().dirty = true;
    }
  }
  caretOn = true;
  if (caretTimer) caretTimer->setEnabled(anyBox);
  updateTextInput();
}

void App::Impl::updateCursor(Window& window, Element* under) {
  if (validCapture() != nullptr) return;  // the shape stays while the capture holds
  Pointer shape = Pointer::Arrow;
  for (Element* e = under; e != nullptr; e = e->parent()) {
    if (e->mousePointer() != Pointer::Default) {
      shape = e->mousePointer();
      break;
    }
    if (e->layer() == Element::Layer::Windowed || e->parent() == nullptr) {
      shape = dynamic_cast<TextBox*>(e) != nullptr ? Pointer::IBeam : Pointer::Arrow;
      break;
    }
  }
  SDL_Cursor* want = nullptr;
  switch (shape) {
    case Pointer::Hand:
      if (window.impl().handCursor != nullptr) {
        want = window.impl().handCursor;
      } else {
        if (handCursor == nullptr) handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        want = handCursor;
      }
      break;
    case Pointer::IBeam:
      if (ibeamCursor == nullptr) ibeamCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
      want = ibeamCursor;
      break;
    default:
      if (arrowCursor == nullptr) arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      want = arrowCursor;
      break;
  }
  if (want != nullptr && SDL_GetCursor() != want) SDL_SetCursor(want);
}

void SetCapture(Element& element) {
  if (App::exists()) App::current().impl().capture = &element;
}

void ReleaseCapture() {
  if (App::exists()) App::current().impl().capture = nullptr;
}

Element* GetCapture() { return App::exists() ? App::current().impl().validCapture() : nullptr; }

}  // namespace tresvin::toolkit
