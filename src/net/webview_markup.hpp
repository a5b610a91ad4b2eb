// A check on a page's markup before litehtml lays it out.
#pragma once

#include <string_view>

namespace tresvin::net {

// How deeply the page's elements nest, read straight from the tags: start tags open a level and end
// tags close one, leaving out the elements that need no end tag (p, li, td, br, img ...), comments and
// the contents of script and style. Cheap and never less than the real nesting of sensible markup.
int nestingDepth(std::string_view html);

// litehtml walks its tree recursively, once per inherited style, and the HTML parser under it slows
// down with every open formatting element: deeper pages would exhaust the stack or the processor. A
// real page nests a few dozen levels at most.
inline constexpr int kMaxNestingDepth = 256;

}  // namespace tresvin::net
