// The ranking page laid out by litehtml, the engine of the game's web view, in the view's 452 x 437 pixels:
// litehtml cannot break a line inside a word, so a page that is too wide is cut off at the right.
#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include "server/pages.hpp"
#include "server/text.hpp"

namespace tresvin::server {
namespace {

constexpr int view_width = 452;
constexpr int view_height = 437;
constexpr int scrollbar = 16;  // room for a vertical scroll bar inside the view

// Just enough of a master style sheet for the elements our pages use.
constexpr const char* master_css = R"(
html, body, div, p, h1, h2, ul { display: block; }
head, style, title, meta, script { display: none; }
li { display: list-item; }
table { display: table; }
tr { display: table-row; }
td, th { display: table-cell; }
a { display: inline; }
)";

// Measures text as DejaVu Sans Mono does, 0.602 em a column (wide characters two), and proportional text at
// 0.6 em a character, more than DejaVu Sans takes on average, so the check errs on the safe side.
class MeasuringContainer final : public litehtml::document_container {
 public:
  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
                                 litehtml::font_metrics* fm) override {
    fm->height = size * 6 / 5;
    fm->ascent = size * 9 / 10;
    fm->descent = size * 3 / 10;
    fm->x_height = size / 2;
    fm->draw_spaces = true;
    sizes_.push_back(size);
    return sizes_.size();
  }
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    const int size = sizes_.at(font - 1);
    const auto chars = decode_utf8(text);
    int columns = 0;
    for (char32_t c : chars.value_or(std::u32string{})) columns += column_width(c);
    return (columns * size * 602 + 999) / 1000;
  }
  void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
  void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, view_width, view_height);
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = view_width;
    media.height = view_height;
    media.device_width = 1920;
    media.device_height = 1080;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture = "";
  }

 private:
  std::vector<int> sizes_;
};

int laid_out_width(const std::string& html) {
  MeasuringContainer container;
  litehtml::context context;
  context.load_master_stylesheet(master_css);
  auto doc = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
  doc->render(view_width - scrollbar);
  return doc->width();
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ServerWebView, RankingPageFitsTheGameWebView) {
  const struct {
    const char* what;
    std::string name;
    std::string address;
  } worst[] = {
      {"longest plain names and addresses", std::string(32, 'W'), std::string(100, 'M')},
      {"wide characters", repeat("\xE6\x97\xA5", 32), repeat("\xE6\x9C\xAC", 100)},
      {"words with spaces", "Aa Bb Cc Dd Ee Ff Gg Hh Ii Jj Kk", repeat("Far away ", 11)},
  };
  for (const auto& w : worst) {
    std::vector<Entry> top;
    for (int i = 0; i < ranking_size; ++i) {
      top.push_back(Entry{i + 1, i + 1, 2147483647 - i, w.name, w.address, 4102444799, true});  // 2099-12-31
    }
    // The own entry far down the list, with the widest rank there can be.
    const Entry own{999999, 9999999999, 0, w.name, w.address, 4102444799, true};
    // Every entry verified, so that every row carries the tick, and the line for a verified-only server.
    EXPECT_LE(laid_out_width(ranking_page(top, own)), view_width - scrollbar) << w.what;
    EXPECT_LE(laid_out_width(ranking_page(top, own, true)), view_width - scrollbar) << w.what;
  }
}

TEST(ServerWebView, OtherPagesFit) {
  EXPECT_LE(laid_out_width(home_page()), view_width - scrollbar);
  EXPECT_LE(laid_out_width(contact_page("scores@example.org")), view_width - scrollbar);
  EXPECT_LE(laid_out_width(ranking_page({}, std::nullopt)), view_width - scrollbar);
}

}  // namespace
}  // namespace tresvin::server
