#include "art/canvas.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace tresvin::art {

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour with_alpha(Colour c, double alpha) {
  c.a = alpha;
  return c;
}

void set_source(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  const double r = std::min(radius, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void vertical_gradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

Canvas::Canvas(int width, int height, bool alpha) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create a drawing surface");
}

Canvas::~Canvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  std::swap(surface_, other.surface_);
  std::swap(cr_, other.cr_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  return *this;
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  cairo_set_source_surface(out.cr(), surface_, -x, -y);
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(out.cr());
  cairo_set_operator(out.cr(), CAIRO_OPERATOR_OVER);
  return out;
}

void Canvas::paint(const Canvas& other, double x, double y, double scale) const {
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, scale, scale);
  cairo_set_source_surface(cr_, other.surface(), 0, 0);
  if (scale != 1.0) cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, 0, 0, other.width(), other.height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

namespace {
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<unsigned char> Canvas::png() const {
  cairo_surface_flush(surface_);
  std::vector<unsigned char> bytes;
  if (cairo_surface_write_to_png_stream(surface_, append_bytes, &bytes) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot encode a PNG");
  return bytes;
}

// ---- lettering ----

namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

struct Lettering {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
};

Lettering& lettering_state() {
  static Lettering l;
  return l;
}

Lettering& lettering() {
  Lettering& l = lettering_state();
  if (!l.map) {
    FcConfig* config = FcConfigCreate();
    for (const char* file : kFontFiles) {
      if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file)))
        throw std::runtime_error(std::string("missing font file ") + file);
    }
    l.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(l.map), config);
    FcConfigDestroy(config);
    l.context = pango_font_map_create_context(l.map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(l.context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(l.context, 96);
  }
  return l;
}

PangoLayout* make_layout(cairo_t* cr, Font font, double px, std::string_view text, double letter_spacing,
                         double wrap_width) {
  Lettering& l = lettering();
  pango_cairo_update_context(cr, l.context);
  PangoLayout* layout = pango_layout_new(l.context);
  PangoFontDescription* desc = pango_font_description_new();
  switch (font) {
    case Font::Sans:
      pango_font_description_set_family(desc, "DejaVu Sans");
      break;
    case Font::SansBold:
      pango_font_description_set_family(desc, "DejaVu Sans");
      pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
      break;
    case Font::Narrow:
      pango_font_description_set_family(desc, "Liberation Sans Narrow");
      pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
      break;
    case Font::Mono:
      pango_font_description_set_family(desc, "Liberation Mono");
      pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
      break;
    case Font::ArialBold:
      pango_font_description_set_family(desc, "Liberation Sans");
      pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
      break;
  }
  pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (letter_spacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(letter_spacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  if (wrap_width > 0) {
    pango_layout_set_width(layout, static_cast<int>(wrap_width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

TextSize layout_size(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

void place(cairo_t* cr, PangoLayout* layout, double x, double y, Align align) {
  const TextSize size = layout_size(layout);
  double left = x;
  if (align == Align::Centre) left = x - size.width / 2;
  if (align == Align::Right) left = x - size.width;
  // Whole pixels keep small lettering crisp.
  cairo_move_to(cr, std::round(left), std::round(y));
}

}  // namespace

TextSize measure(cairo_t* cr, Font font, double px, std::string_view text) {
  PangoLayout* layout = make_layout(cr, font, px, text, 0, 0);
  const TextSize size = layout_size(layout);
  g_object_unref(layout);
  return size;
}

void text(cairo_t* cr, Font font, double px, std::string_view text, double x, double y, Colour colour,
          Align align, double wrap_width) {
  PangoLayout* layout = make_layout(cr, font, px, text, 0, wrap_width);
  if (wrap_width > 0) {
    pango_layout_set_alignment(layout, align == Align::Centre  ? PANGO_ALIGN_CENTER
                                       : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
    const double left = align == Align::Centre ? x - wrap_width / 2 : align == Align::Right ? x - wrap_width : x;
    cairo_move_to(cr, std::round(left), std::round(y));
  } else {
    place(cr, layout, x, y, align);
  }
  set_source(cr, colour);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void text_path(cairo_t* cr, Font font, double px, std::string_view text, double x, double y, Align align,
               double letter_spacing) {
  PangoLayout* layout = make_layout(cr, font, px, text, letter_spacing, 0);
  place(cr, layout, x, y, align);
  pango_cairo_layout_path(cr, layout);
  g_object_unref(layout);
}

void release_fonts() {
  Lettering& l = lettering_state();
  if (l.context) g_object_unref(l.context);
  if (l.map) g_object_unref(l.map);
  l = {};
}

}  // namespace tresvin::art
