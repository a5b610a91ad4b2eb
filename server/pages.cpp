#include "server/pages.hpp"

#include <chrono>
#include <cstdio>

#include "server/text.hpp"

namespace tresvin::server {

std::string displayed_score(std::int32_t score) {
  // The game cuts longer scores to seven digits; a ranking must not, or rank 1 could look lower than rank 2.
  const std::string digits = std::to_string(score);
  if (digits.size() > 7) return digits;
  const std::string padded = "00000" + digits;
  return padded.substr(padded.size() > 7 ? padded.size() - 7 : 0);
}

std::string date_text(std::int64_t time) {
  using namespace std::chrono;
  const auto days = floor<std::chrono::days>(sys_seconds{seconds{time}});
  const year_month_day ymd{days};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

namespace {

constexpr std::string_view verified_title = "Verified: the server replayed this game and reached exactly this score";

// One look for every page. The pages must also read well in the game's small web view, whose HTML engine has
// no default style sheet of its own worth relying on, so everything that matters is said here.
constexpr std::string_view style = R"(
html { background: #0e1f33; }
body { margin: 6px; background: #0e1f33; color: #e8eef6; font-family: "DejaVu Sans", Verdana, sans-serif;
  font-size: 13px; line-height: 1.35; }
.page { max-width: 560px; margin: 0 auto; }
h1 { font-size: 19px; color: #f5c542; margin: 4px 0 8px 0; text-align: center; }
h2 { font-size: 15px; color: #f5c542; margin: 14px 0 6px 0; }
p { margin: 6px 0; }
ul { margin: 6px 0; padding-left: 20px; }
li { margin: 3px 0; }
a { color: #8fd3ff; }
table { border-collapse: collapse; margin: 0 auto;
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace; font-size: 12px; }
th { background: #f5c542; color: #0e1f33; padding: 3px 2px; text-align: left; font-weight: bold; }
td { padding: 2px 2px; white-space: pre; border-bottom: 1px solid #24405f; }
td.r { text-align: right; }
tr.alt td { background: #132841; }
tr.own td { background: #f5c542; color: #0e1f33; font-weight: bold; }
tr.gap td { text-align: center; color: #8aa0b8; border-bottom: none; }
td.v { color: #5fd35f; font-weight: bold; text-align: center; font-family: "DejaVu Sans", sans-serif; font-size: 13px;
  line-height: 1; padding: 2px 1px; }
tr.own td.v { background: #0e1f33; color: #5fd35f; }
.tick { color: #5fd35f; font-weight: bold; }
.note { text-align: center; color: #b9c8d8; }
.nav { text-align: center; margin-top: 12px; font-size: 12px; color: #8aa0b8; }
)";

void open_page(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += html_escape(title);
  out += "</title>\n<style>";
  out += style;
  out += "</style>\n</head>\n<body>\n<div class=\"page\">\n";
}

void close_page(std::string& out) {
  out += "<p class=\"nav\"><a href=\"/\">Home</a> \u00b7 "
         "<a href=\"/Tresvin/internet-score-ranking.php\">Internet ranking</a> \u00b7 "
         "<a href=\"/contact-us.html\">Contact us</a></p>\n</div>\n</body>\n</html>\n";
}

// A table cell with a value cut to `columns`, and the whole value in its title when it was cut.
void text_cell(std::string& out, const std::string& value, int columns) {
  const std::string shown = cut_to_columns(value, columns);
  if (shown == value) {
    out += "<td>";
  } else {
    out += "<td title=\"";
    out += html_escape(value);
    out += "\">";
  }
  out += html_escape(shown);
  out += "</td>";
}

void entry_row(std::string& out, const Entry& e, std::string_view row_class) {
  out += "<tr";
  if (!row_class.empty()) {
    out += " class=\"";
    out += row_class;
    out += "\"";
  }
  out += "><td class=\"r\">";
  out += std::to_string(e.rank);
  out += "</td>";
  text_cell(out, e.name, name_columns);
  out += "<td>";
  out += displayed_score(e.score);
  out += "</td>";
  if (e.verified) {
    out += "<td class=\"v\" title=\"";
    out += verified_title;
    out += "\">\u2713</td>";
  } else {
    out += "<td></td>";
  }
  text_cell(out, e.address, address_columns);
  out += "<td>";
  out += date_text(e.time);
  out += "</td></tr>\n";
}

}  // namespace

std::string ranking_page(const std::vector<Entry>& top, const std::optional<Entry>& own, bool verified_only) {
  std::string out;
  out.reserve(4096 + top.size() * 200);
  open_page(out, "Tresvin \u00b7 Internet Score Ranking");
  out += "<h1>Internet Score Ranking</h1>\n";
  out += verified_only ? "<p class=\"note\">Only verified games are ranked here: <span class=\"tick\">\u2713</span> "
                         "the server replayed the game and got its score.</p>\n"
                       : "<p class=\"note\"><span class=\"tick\">\u2713</span> verified: the server replayed the "
                         "game and got this score.</p>\n";
  if (top.empty()) {
    out += "<p class=\"note\">No scores yet. Finish an expert game with a new best result and send it!</p>\n";
  } else {
    out += "<table>\n<tr><th>#</th><th>Name</th><th>Score</th><th></th><th>From</th><th>Date</th></tr>\n";
    bool own_listed = false;
    for (std::size_t i = 0; i < top.size(); ++i) {
      const Entry& e = top[i];
      const bool is_own = own && own->id == e.id;
      own_listed = own_listed || is_own;
      entry_row(out, e, is_own ? "own" : (i % 2 == 1 ? "alt" : ""));
    }
    if (own && !own_listed) {
      out += "<tr class=\"gap\"><td colspan=\"6\">\u2026</td></tr>\n";
      entry_row(out, *own, "own");
    }
    out += "</table>\n";
  }
  close_page(out);
  return out;
}

std::string home_page() {
  std::string out;
  open_page(out, "Tresvin");
  out += R"(<h1>Tresvin</h1>
<p class="note">Pop the bubbles, chain the bombs, clear the board.</p>
<h2>How to play</h2>
<ul>
<li>Click a group of touching bubbles with the same face to pop it. The bigger the group, the more it scores.</li>
<li>The bubbles above fall down, and empty columns close up to the left.</li>
<li>A bomb beside another bomb sets off a chain that tears open the board around every bomb in it;
a lone bomb takes its four neighbours with it.</li>
<li>Clear the board for a level bonus and the next level. When no move is left and bubbles remain, the game is
over.</li>
<li>One step of undo is always at hand.</li>
</ul>
<h2>Beginner and expert</h2>
<p>Beginner mode is for learning the ropes. Expert mode deals a mix of its own, in which no two bombs touch at the
start; its results can enter the table of the eight best, and a new best result can be sent to the
<a href="/Tresvin/internet-score-ranking.php">internet ranking</a> to measure yourself against players
everywhere.</p>
)";
  close_page(out);
  return out;
}

std::string contact_page(std::string_view contact) {
  std::string out;
  open_page(out, "Tresvin \u00b7 Contact us");
  out += "<h1>Contact us</h1>\n";
  const std::string text = html_escape(contact);
  const bool web = contact.starts_with("https://") || contact.starts_with("http://");
  const bool mail = !web && contact.find('@') != std::string_view::npos &&
                    contact.find_first_of(" \t<>\"") == std::string_view::npos;
  if (contact.empty()) {
    out += "<p class=\"note\">The operator of this server has not published a contact address yet.</p>\n";
  } else {
    out += "<p class=\"note\">Questions, ideas, or a bug to report? We would love to hear from you.</p>\n"
           "<p class=\"note\">";
    if (web || mail) {
      out += "<a href=\"";
      out += mail ? "mailto:" + text : text;
      out += "\">" + text + "</a>";
    } else {
      out += text;
    }
    out += "</p>\n";
  }
  close_page(out);
  return out;
}

}  // namespace tresvin::server
