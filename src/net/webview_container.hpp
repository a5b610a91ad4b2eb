// The litehtml document container of the web view: lays out text with SDL2_ttf and paints pages into an
// SDL surface. It knows nothing of fetching: images and stylesheets a page names are asked for through a
// hook and handed back once they have arrived.
#pragma once

#include <SDL.h>
#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/webview_fonts.hpp"
#include "net/webview_picture.hpp"

namespace tresvin::net {

class SurfaceContainer final : public litehtml::document_container {
 public:
  enum class Resource { Image, Stylesheet };
  struct Hooks {
    std::function<void(const std::string& href)> anchorClicked;               // raw href of a clicked link
    std::function<void(const std::string& url, Resource kind)> resourceWanted;  // absolute address, once each
  };

  SurfaceContainer(int width, int height);
  ~SurfaceContainer();
  SurfaceContainer(const SurfaceContainer&) = delete;
  SurfaceContainer& operator=(const SurfaceContainer&) = delete;

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // The address of the page being laid out; relative addresses resolve against it (or its <base href>).
  void startPage(const std::string& url);
  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& title() const { return title_; }
  const std::string& cursor() const { return cursor_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Resources that have arrived: a decoded picture (taken over; null if it could not be read) or the text
  // of a stylesheet (empty if it could not be fetched).
  void addImage(const std::string& url, SDL_Surface* picture);
  void addStylesheet(const std::string& url, std::string text);
  void forgetResources();

  // Paint `doc` into `target` (32 bits per pixel) with the page's top `scrollY` pixels scrolled away,
  // inside `area` of the target.
  void paint(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area, int scrollY);
  // For an enlarged view: paint() leaving the text out, and then the text alone at `scale` times the size
  // (area in the page's pixels, drawn into a target `scale` times larger), so that it stays sharp.
  void paintWithoutText(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area, int scrollY);
  void paintText(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area, int scrollY, int scale);

  // litehtml::document_container
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  struct PageFont;
  std::string resolve(const char* src, const char* baseurl) const;
  SDL_Surface* image(const std::string& url) const;
  void want(const std::string& url, Resource kind);
  void applyClip();

  int width_, height_;
  Hooks hooks_;
  FontCache fonts_;
  std::string pageUrl_, baseUrl_, title_, cursor_;
  std::map<std::string, SDL_Surface*> images_;
  std::map<std::string, std::string> stylesheets_;
  std::set<std::string> wanted_;
  int imports_ = 0;
  SDL_Surface* target_ = nullptr;
  SDL_Rect area_{};
  std::vector<SDL_Rect> clips_;
  enum class Pass { All, NoText, TextOnly } pass_ = Pass::All;
  int textScale_ = 1;  // of the text-only pass
};

}  // namespace tresvin::net
