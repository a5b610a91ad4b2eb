// Reading the query of a request target.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::server {

// Decodes %XX escapes and '+' (a space). A '%' that is not followed by two hex digits stays as it is, so that a
// player's "100%" arrives whole.
std::string percent_decode(std::string_view raw);

// The raw query of a request target: what follows its first '?', or nothing.
std::string_view query_of(std::string_view target);

// The decoded values of the wanted keys, in the order they came. A piece between '&'s that does not begin with
// a wanted key and '=' belongs to the value before it: the game puts a name such as "Tom & Jerry" into the
// query without encoding its '&', and the name must still arrive whole. Pieces before the first wanted key are
// ignored.
using QueryValues = std::map<std::string, std::vector<std::string>, std::less<>>;
QueryValues parse_query(std::string_view raw, std::initializer_list<std::string_view> keys);

}  // namespace tresvin::server
