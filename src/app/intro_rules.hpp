// The intro window's rules: where the video stands and which events end the intro.
#pragma once

namespace tresvin::app {

inline constexpr int kVideoWidth = 640;
inline constexpr int kVideoHeight = 480;
inline constexpr int kSkipLockMs = 3000;  // the intro cannot be skipped before this

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
// The video's top-left corner: centred on the screen, halves rounded down.
Point videoPlace(int screenWidth, int screenHeight);

enum class IntroEvent {
  EndOfStream,  // the video played to its end
  FormClick,    // a click on the black window outside the video
  FormDblClick,
  FormKey,      // a key typed on the black window
  PlayerClick,  // a single click on the video
  PlayerDblClick,
  PlayerKey,  // a key typed while the video has the focus
};

struct IntroAction {
  bool endIntro = false;     // run the end-of-intro steps
  bool restoreGame = false;  // then put the game window in its normal state
  bool enableGame = false;   // and enable it
};

// What an event does: the end of the video always ends the intro; the others only once skipping is allowed,
// and a key on the black window only when it is Esc (27). A single click on the video does nothing.
IntroAction introAction(IntroEvent event, bool skipAllowed, int keyAscii = 0);

}  // namespace tresvin::app
