#include "net/webview_style.hpp"

#include <cctype>

namespace tresvin::net {

std::string_view defaultStylesheet() {
  // The classic HTML 4 presentation, trimmed to what a score page uses: blocks, headings, text styles,
  // lists, tables with their presentational attributes, links and rules. Form controls are not drawn.
  static constexpr std::string_view kSheet = R"css(
html, body, address, blockquote, center, dd, div, dl, dt, fieldset, form, h1, h2, h3, h4, h5, h6, hr,
ol, p, pre, ul, menu, dir, article, aside, footer, header, main, nav, section, figure, figcaption,
details, summary, legend { display: block }
head, title, meta, link, style, script, noscript, template, option, datalist, area, map, param,
input, select, textarea, button, iframe, object, embed { display: none }
span, a, b, strong, i, em, u, s, small, big, sub, sup, code, tt, kbd, samp, var, cite, abbr, label,
font, mark, ins, del, q { display: inline }
img { display: inline-block }
br { display: inline-block }
li { display: list-item }

html { color: #000000 }
body { margin: 8px }
p { margin-top: 1em; margin-bottom: 1em }
blockquote { margin: 1em 40px }
center { text-align: center }
hr { margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #a0a0a0 }

h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em }
h4 { margin-top: 1.33em; margin-bottom: 1.33em }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold }

i, em, cite, var, address, dfn { font-style: italic }
u, ins { text-decoration: underline }
s, strike, del { text-decoration: line-through }
big { font-size: 1.17em }
small, sub, sup { font-size: 0.83em }
sub { vertical-align: sub }
sup { vertical-align: super }
tt, code, kbd, samp, pre { font-family: monospace }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em }
mark { background-color: #ffff00 }

a:link { color: #0000ee; text-decoration: underline; cursor: pointer }

ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px }
ul, menu, dir { list-style-type: disc }
ol { list-style-type: decimal }
ul ul, ol ul { list-style-type: circle }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0 }
dl { margin-top: 1em; margin-bottom: 1em }
dd { margin-left: 40px }

table { display: table; border-collapse: separate; border-spacing: 2px; border-color: #808080 }
caption { display: table-caption; text-align: center }
thead { display: table-header-group; vertical-align: middle }
tbody { display: table-row-group; vertical-align: middle }
tfoot { display: table-footer-group; vertical-align: middle }
colgroup { display: table-column-group }
col { display: table-column }
tr { display: table-row; vertical-align: inherit }
td, th { display: table-cell; vertical-align: inherit; padding: 1px }
th { text-align: center }
table[border] { border-style: outset; border-width: 1px }
table[border] td, table[border] th { border-style: inset; border-width: 1px; border-color: #808080 }
table[border="0"] { border-style: none }
table[border="0"] td, table[border="0"] th { border-style: none }
td[nowrap], th[nowrap] { white-space: nowrap }
)css";
  return kSheet;
}

namespace {
bool plainHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
      return false;
  return true;
}
}  // namespace

std::string noticePage(Notice notice, std::string_view host) {
  // The colours of the game's panels: paper cards with a sand edge, ink lettering, plum and coral titles.
  const bool loading = notice == Notice::Loading;
  const std::string_view title = loading ? "Loading the page" : "The page cannot be reached";
  const std::string_view line =
      loading ? "One moment, please." : "Please check the Internet connection and try again.";
  std::string page =
      "<html><body style=\"margin:0; background-color:#fbf3e0; font-family:Tahoma; color:#2a1b3d\">"
      "<div style=\"margin:0 24px; padding:14px 12px; border:2px solid #e8d6b0; border-radius:10px;"
      " background-color:#fff4d6; text-align:center\">"
      "<div style=\"font-size:18px; font-weight:bold; color:";
  page += loading ? "#4a2f73" : "#d9482b";
  page += "\">";
  page += title;
  page += "</div><div style=\"margin-top:8px; font-size:13px\">";
  page += line;
  page += "</div>";
  if (plainHost(host)) {
    page += "<div style=\"margin-top:6px; font-size:11px; color:#6e4ba6\">";
    page += host;
    page += "</div>";
  }
  page += "</div></body></html>";
  return page;
}

}  // namespace tresvin::net
