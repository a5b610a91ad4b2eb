#include "net/webview.hpp"

#include <algorithm>
#include <utility>

#include "net/webview_markup.hpp"
#include "net/webview_style.hpp"
#include "net/webview_url.hpp"

namespace tresvin::net {

namespace {
constexpr std::string_view kBlank = "about:blank";
// A page's own pictures and stylesheets: bounded in number and size, so that one page cannot keep the
// server busy or fill the memory.
constexpr int kMaxResources = 32;
const HttpLimits kPictureLimits{std::chrono::milliseconds(3000), std::chrono::milliseconds(10000), 1024 * 1024};

// The panel colours of the game: the notices' paper and the scroll bar's track and thumb.
constexpr SDL_Color kPaper{0xFB, 0xF3, 0xE0, 255};
constexpr SDL_Color kTrack{0xE8, 0xD6, 0xB0, 255};
constexpr SDL_Color kThumb{0x6E, 0x4B, 0xA6, 255};

void fill(SDL_Surface* s, const SDL_Rect& r, SDL_Color c) { SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b)); }
}  // namespace

WebView::WebView(int width, int height, PageFetcher::Wake wake, const std::string& home)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      homeOrigin_(originOf(home)),
      fetcher_(std::move(wake)),
      container_(width_, height_) {
  context_.load_master_stylesheet(std::string(defaultStylesheet()).c_str());
  container_.setHooks({
      [this](const std::string& href) { pendingLink_ = href; },
      [this](const std::string& url, SurfaceContainer::Resource kind) { requestResource(url, kind); },
  });
}

// The document goes before the container it draws through.
WebView::~WebView() {
  document_.reset();
  if (logical_) SDL_FreeSurface(logical_);
}

void WebView::navigate(const std::string& url) {
  pageTicket_ = ++ticket_;
  resourceTickets_.clear();
  resourcesAsked_ = 0;
  document_.reset();
  container_.forgetResources();
  html_.clear();
  url_ = url;
  scroll_ = keepScroll_ = 0;
  dragFrom_ = -1;
  ++revision_;
  if (url == kBlank) {
    state_ = State::Blank;
    return;
  }
  state_ = State::Loading;
  showNotice(Notice::Loading);
  fetcher_.fetch(pageTicket_, withoutFragment(url));
}

void WebView::reload() {
  if (url_.empty()) return;  // nothing has been asked for yet
  const int keep = scroll_;
  navigate(url_);
  keepScroll_ = keep;  // the reloaded page opens where the reader was
}

void WebView::takeReplies() {
  for (FetchReply& reply : fetcher_.take()) {
    if (reply.ticket == pageTicket_) {
      pageArrived(reply);
    } else if (const auto it = resourceTickets_.find(reply.ticket); it != resourceTickets_.end()) {
      const SurfaceContainer::Resource kind = it->second;
      resourceTickets_.erase(it);
      resourceArrived(reply, kind);
    }
    // Anything else answers an address the view has left since: dropped.
  }
}

void WebView::pageArrived(FetchReply& reply) {
  // A page nested too deeply for litehtml is as good as no page at all.
  if (reply.body.empty() || nestingDepth(reply.body) > kMaxNestingDepth) {
    state_ = State::Unreachable;
    showNotice(Notice::Unreachable);
    return;
  }
  state_ = State::Page;
  html_ = std::move(reply.body);
  buildPage();
  const std::size_t hash = url_.find('#');
  if (!(hash != std::string::npos && scrollToFragment(url_.substr(hash + 1)))) setScroll(keepScroll_);
}

void WebView::resourceArrived(const FetchReply& reply, SurfaceContainer::Resource kind) {
  if (state_ != State::Page) return;
  if (kind == SurfaceContainer::Resource::Image) {
    container_.addImage(reply.url, reply.body.empty() ? nullptr : decodePicture(reply.body));
    layout();  // the picture's size moves what follows it
  } else {
    container_.addStylesheet(reply.url, reply.body);
    const int keep = scroll_;
    buildPage();  // litehtml takes stylesheets only while it builds a document
    setScroll(keep);
  }
}

void WebView::requestResource(const std::string& url, SurfaceContainer::Resource kind) {
  if (state_ != State::Page || homeOrigin_.empty() || originOf(url) != homeOrigin_ || resourcesAsked_ >= kMaxResources)
    return;
  ++resourcesAsked_;
  const std::uint64_t ticket = ++ticket_;
  resourceTickets_.emplace(ticket, kind);
  fetcher_.fetch(ticket, url, kind == SurfaceContainer::Resource::Image ? kPictureLimits : HttpLimits{});
}

void WebView::showNotice(Notice notice) {
  document_.reset();
  container_.startPage({});
  const std::string origin = originOf(url_);
  const std::string host = origin.empty() ? std::string() : origin.substr(std::string_view("http://").size());
  document_ = litehtml::document::createFromUTF8(noticePage(notice, host).c_str(), &container_, &context_);
  layout();
  ++revision_;
}

void WebView::buildPage() {
  document_.reset();
  container_.startPage(withoutFragment(url_));
  document_ = litehtml::document::createFromUTF8(html_.c_str(), &container_, &context_);
  layout();
}

void WebView::layout() {
  scrollbar_ = false;
  if (!document_) return;
  document_->render(width_);
  if (state_ == State::Page && document_->height() > height_ && width_ > 4 * kScrollbarWidth) {
    scrollbar_ = true;  // room for the bar: lay the page out again a little narrower
    document_->render(width_ - kScrollbarWidth);
  }
  setScroll(scroll_);
  ++revision_;
}

int WebView::contentWidth() const { return scrollbar_ ? width_ - kScrollbarWidth : width_; }

int WebView::maxScroll() const {
  if (state_ != State::Page || !document_) return 0;
  return std::max(0, document_->height() - height_);
}

void WebView::setScroll(int y) {
  const int clamped = std::clamp(y, 0, maxScroll());
  if (clamped != scroll_) {
    scroll_ = clamped;
    ++revision_;
  }
}

bool WebView::overLink() const { return state_ == State::Page && container_.cursor() == "pointer"; }

void WebView::paint(SDL_Surface* target, int x, int y, int scale) {
  if (scale <= 1) {
    paintAt(target, x, y, false);
    return;
  }
  // Enlarged: everything but the text by whole pixels, then the text itself at the larger size.
  if (!logical_) logical_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!logical_) return;
  paintAt(logical_, 0, 0, true);
  SDL_Rect clip;
  SDL_GetClipRect(target, &clip);
  SDL_LockSurface(target);
  for (int ty = std::max(clip.y, y * scale); ty < std::min(clip.y + clip.h, (y + height_) * scale); ++ty) {
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(logical_->pixels) +
                                                       (ty / scale - y) * logical_->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
    for (int tx = std::max(clip.x, x * scale); tx < std::min(clip.x + clip.w, (x + width_) * scale); ++tx) {
      to[tx] = from[tx / scale - x];
    }
  }
  SDL_UnlockSurface(target);
  if (document_ && state_ != State::Blank) {
    const bool notice = state_ == State::Loading || state_ == State::Unreachable;
    const int top = notice ? std::max(0, (height_ - document_->height()) / 2) : 0;
    container_.paintText(*document_, target, SDL_Rect{x, y + top, contentWidth(), height_ - top}, notice ? 0 : scroll_,
                         scale);
  }
  SDL_SetClipRect(target, &clip);
}

void WebView::paintAt(SDL_Surface* target, int x, int y, bool withoutText) {
  const SDL_Rect area{x, y, width_, height_};
  SDL_Rect before;
  SDL_GetClipRect(target, &before);
  SDL_SetClipRect(target, &area);
  const bool notice = state_ == State::Loading || state_ == State::Unreachable;
  fill(target, area, notice ? kPaper : SDL_Color{255, 255, 255, 255});
  if (document_ && state_ != State::Blank) {
    // A notice sits in the middle of the view; a page starts at its top.
    const int top = notice ? std::max(0, (height_ - document_->height()) / 2) : 0;
    const SDL_Rect page{x, y + top, contentWidth(), height_ - top};
    if (withoutText) {
      container_.paintWithoutText(*document_, target, page, notice ? 0 : scroll_);
    } else {
      container_.paint(*document_, target, page, notice ? 0 : scroll_);
    }
  }
  if (scrollbar_) {
    SDL_SetClipRect(target, &area);
    fill(target, SDL_Rect{x + width_ - kScrollbarWidth, y, kScrollbarWidth, height_}, kTrack);
    SDL_Rect bar = thumb();
    bar.x += x;
    bar.y += y;
    fill(target, bar, kThumb);
  }
  SDL_SetClipRect(target, &before);
}

SDL_Rect WebView::thumb() const {
  const int page = document_ ? std::max(document_->height(), 1) : 1;
  const int length = std::max(height_ * height_ / page, 2 * kScrollbarWidth);
  const int travel = height_ - length;
  const int top = maxScroll() > 0 ? travel * scroll_ / maxScroll() : 0;
  return {width_ - kScrollbarWidth + 1, top, kScrollbarWidth - 2, length};
}

void WebView::mouseMove(int x, int y) {
  if (dragFrom_ >= 0) {
    const SDL_Rect bar = thumb();
    const int travel = height_ - bar.h;
    if (travel > 0) setScroll(dragScroll_ + (y - dragFrom_) * maxScroll() / travel);
    return;
  }
  if (state_ != State::Page || !document_) return;
  litehtml::position::vector boxes;
  if (document_->on_mouse_over(x, y + scroll_, x, y, boxes)) ++revision_;
}

void WebView::mouseDown(int x, int y) {
  if (scrollbar_ && x >= width_ - kScrollbarWidth) {
    const SDL_Rect bar = thumb();
    if (y < bar.y) {
      setScroll(scroll_ - height_);
    } else if (y >= bar.y + bar.h) {
      setScroll(scroll_ + height_);
    } else {
      dragFrom_ = y;
      dragScroll_ = scroll_;
    }
    return;
  }
  if (state_ != State::Page || !document_) return;
  litehtml::position::vector boxes;
  if (document_->on_lbutton_down(x, y + scroll_, x, y, boxes)) ++revision_;
}

void WebView::mouseUp(int x, int y) {
  if (dragFrom_ >= 0) {
    dragFrom_ = -1;
    return;
  }
  if (state_ != State::Page || !document_) return;
  litehtml::position::vector boxes;
  pendingLink_.clear();
  if (document_->on_lbutton_up(x, y + scroll_, x, y, boxes)) ++revision_;
  // Followed only now: navigating replaces the document that is still handling the click.
  if (!pendingLink_.empty()) followLink(std::exchange(pendingLink_, {}));
}

void WebView::wheel(int notches) { setScroll(scroll_ - notches * kWheelStep); }

void WebView::followLink(const std::string& href) {
  const std::string target = resolveUrl(container_.baseUrl(), href);
  if (homeOrigin_.empty() || originOf(target) != homeOrigin_) return;  // another host: not followed
  const std::size_t hash = target.find('#');
  if (hash != std::string::npos && withoutFragment(target) == withoutFragment(url_)) {
    url_ = target;
    scrollToFragment(target.substr(hash + 1));
    return;
  }
  navigate(target);
}

bool WebView::scrollToFragment(const std::string& fragment) {
  if (!document_ || !document_->root()) return false;
  if (fragment.empty() || fragment == "top") {
    setScroll(0);
    return true;
  }
  // The name goes into a selector: anything that could end the quoted value means no such place.
  if (fragment.find_first_of("\"\\\n") != std::string::npos) return false;
  litehtml::element::ptr el = document_->root()->select_one("[id=\"" + fragment + "\"]");
  if (!el) el = document_->root()->select_one("a[name=\"" + fragment + "\"]");
  if (!el) return false;
  setScroll(el->get_placement().y);
  return true;
}

}  // namespace tresvin::net
