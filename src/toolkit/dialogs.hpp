// Modal dialogs drawn inside a window in the game's style. While one is open the rest of the window (and every
// other window) takes no input; timers keep ticking. Enter chooses the default button, Esc cancels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/picture.hpp"

namespace tresvin::toolkit {

class Window;

enum class MsgBoxStyle { OkOnly, YesNo };
enum class MsgBoxResult { Ok, Yes, No };

// A message with OK (Enter and Esc both close it: Ok) or with Yes and No (Enter: Yes, Esc: No). Line breaks
// in the prompt ("\n", "\r", "\r\n", "\n\r") start new lines; long lines wrap.
MsgBoxResult MsgBox(Window& owner, std::string_view prompt, MsgBoxStyle style, std::string_view title);

// Asks for one line of text; the box starts empty. OK or Enter gives the text, Cancel or Esc empty text.
std::string InputBox(Window& owner, std::string_view prompt, std::string_view title);

// A message with OK in a small window of its own, drawn like the dialogs above, for the time before any game
// window exists (it makes its own App when there is none). It comes up in front of every window, also of other
// programs' always-on-top windows, and shows `icon` in the task bar. OK, Enter, Esc or closing the window
// answer it. `whenShown` runs once the window is on the screen. Without a display the message goes to standard
// error.
void systemMessage(std::string_view title, std::string_view text, const Picture& icon = {},
                   const std::function<void(Window&)>& whenShown = {});

// The lines of a prompt: split at line breaks, each wrapped at spaces to fit `width` as measured by
// `measure` (a word longer than the width stands alone on its line).
template <class Measure>
std::vector<std::string> promptLines(std::string_view prompt, int width, Measure measure);

}  // namespace tresvin::toolkit

#include "toolkit/detail/prompt_lines.hpp"
