// The web site and score server the game talks to.
#pragma once

#include <string>
#include <string_view>

namespace tresvin::commands {

// The base address built into the program, where the README's play command starts the local score server.
#ifndef TRESVIN_SERVER_URL
#define TRESVIN_SERVER_URL "http://127.0.0.1:8765"
#endif
inline constexpr std::string_view kDefaultServer = TRESVIN_SERVER_URL;

// The base address: TRESVIN_SERVER_URL when it is set and not empty, otherwise the built-in one.
std::string serverBase();

// A page of the site: the base without trailing slashes, then the path ("/", "/contact-us.html").
std::string siteAddress(std::string_view base, std::string_view path);

}  // namespace tresvin::commands
