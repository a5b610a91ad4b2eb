// What the web view shows on its own: the default look of HTML elements, and the notices it draws while a
// page loads or when it cannot be reached.
#pragma once

#include <string>
#include <string_view>

namespace tresvin::net {

// The user-agent stylesheet: litehtml ships none, and without one every element would be inline text.
std::string_view defaultStylesheet();

enum class Notice { Loading, Unreachable };

// A small page in the game's colours for `notice`, naming `host` (the server being asked) when it is a plain
// host name or address with a port, which never needs escaping.
std::string noticePage(Notice notice, std::string_view host);

}  // namespace tresvin::net
