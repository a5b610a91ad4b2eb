#include "app/intro_rules.hpp"

namespace tresvin::app {

Point videoPlace(int screenWidth, int screenHeight) {
  auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };  // rounded down, also below zero
  return {half(screenWidth - kVideoWidth), half(screenHeight - kVideoHeight)};
}

IntroAction introAction(IntroEvent event, bool skipAllowed, int keyAscii) {
  IntroAction a;
  switch (event) {
    case IntroEvent::EndOfStream:
      a.endIntro = true;
      break;
    case IntroEvent::FormClick:
      a.endIntro = a.restoreGame = a.enableGame = skipAllowed;
      break;
    case IntroEvent::FormDblClick:
      a.endIntro = a.restoreGame = skipAllowed;
      break;
    case IntroEvent::FormKey:
      a.endIntro = skipAllowed && keyAscii == 27;
      break;
    case IntroEvent::PlayerDblClick:
    case IntroEvent::PlayerKey:
      a.endIntro = skipAllowed;
      break;
    case IntroEvent::PlayerClick:
      break;
  }
  return a;
}

}  // namespace tresvin::app
