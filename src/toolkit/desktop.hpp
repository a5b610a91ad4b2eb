// Services of the desktop around the game.
#pragma once

#include <string_view>

namespace tresvin::toolkit {

struct Size {
  int width = 0;
  int height = 0;
};

// The size of the screen (the first display) in pixels.
Size screenSize();

// Opens a web address or a document with the desktop's default application (xdg-open). The address is handed
// over as one argument, never through a shell. Returns at once; false when the desktop could not be asked.
bool openDocument(std::string_view addressOrPath);

// True when another running copy of the program holds the lock `name` (one per user). The first call that
// finds no other copy takes the lock for the rest of this process; the system releases it when the process
// ends, also by a crash. Programs started from this one (a browser) do not inherit it.
bool anotherCopyRunning(std::string_view name);

}  // namespace tresvin::toolkit
