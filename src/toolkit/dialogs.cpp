#include "toolkit/dialogs.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

namespace detail {

std::vector<std::string> splitBreaks(std::string_view prompt) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    char ch = prompt[i];
    if (ch == '\r' || ch == '\n') {
      char other = ch == '\r' ? '\n' : '\r';
      if (i + 1 < prompt.size() && prompt[i + 1] == other) ++i;  // a pair is one break
      lines.emplace_back();
    } else {
      lines.back().push_back(ch);
    }
  }
  return lines;
}

}  // namespace detail

namespace {

// The game's colours: a warm frame, an orange title bar, a light body.
constexpr Rgb kFrame = RGB(96, 48, 16);
constexpr Rgb kTitleTop = RGB(250, 140, 30);
constexpr Rgb kTitleBottom = RGB(205, 85, 10);
constexpr Rgb kBody = RGB(255, 248, 228);
constexpr Rgb kText = RGB(48, 32, 16);
constexpr Rgb kButton = RGB(255, 220, 160);
constexpr Rgb kButtonHover = RGB(255, 196, 110);
constexpr Rgb kButtonPressed = RGB(232, 150, 60);

const Font kBodyFont{"Tahoma", 9.75, false};
const Font kTitleFont{"Tahoma", 9.75, true};

constexpr int kTitleHeight = 26;
constexpr int kPad = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kInputHeight = 26;

Rgb mix(Rgb a, Rgb b, int num, int den) {
  auto m = [&](int x, int y) { return x + (y - x) * num / std::max(1, den); };
  return RGB(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b));
}

class Dialog {
 public:
  // `fill`: the dialog is the whole owner window (a message window of its own), not a panel over a veil.
  Dialog(Window& owner, std::string_view title, std::string_view prompt, std::vector<std::string> buttons,
         int defaultButton, int cancelButton, bool input, bool fill = false)
      : owner_(owner), defaultButton_(defaultButton), cancelButton_(cancelButton) {
    int width = fill ? owner.width() : std::min(input ? 400 : 360, owner.width() - 20);
    int textWidth = width - 2 * kPad;
    auto lines = promptLines(prompt, textWidth, [](const std::string& s) { return detail::measure(kBodyFont, s).width; });
    int lineH = lineHeight();
    int height = fill ? owner.height() : heightFor(static_cast<int>(lines.size()), input);
    int x = fill ? 0 : (owner.width() - width) / 2;
    int y = fill ? 0 : std::max(0, (owner.height() - height) / 2);

    veil_ = std::make_unique<CustomDraw>(owner, 0, 0, owner.width(), owner.height());
    veil_->zOrder(0);
    veil_->onDraw = [x, y, width, height, fill](Canvas& canvas) {
      if (fill) return;
      canvas.fill(canvas.where(), RGB(0, 0, 0), 70);
      canvas.fill({x + 4, y + 4, width, height}, RGB(0, 0, 0), 90);  // shadow
    };
    veil_->onKeyPress = [this](int key) {
      if (key == 13) result_ = defaultButton_;
      if (key == 27) result_ = cancelButton_;
    };

    panel_ = std::make_unique<CustomDraw>(*veil_, x, y, width, height);
    panel_->onDraw = [](Canvas& canvas) {
      const Rect w = canvas.where();
      canvas.fill(w, kFrame);
      canvas.fill({w.x + 2, w.y + 2, w.w - 4, w.h - 4}, kBody);
      for (int i = 0; i < kTitleHeight - 2; ++i) {
        canvas.fill({w.x + 2, w.y + 2 + i, w.w - 4, 1}, mix(kTitleTop, kTitleBottom, i, kTitleHeight - 3));
      }
    };
    auto& titleLabel = labels_.emplace_back(std::make_unique<Label>(*panel_, 10, 6, width - 20, kTitleHeight - 6));
    titleLabel->setFont(kTitleFont);
    titleLabel->setForeColor(RGB(255, 255, 255));
    titleLabel->setCaption(std::string(title));
    int ty = kTitleHeight + kPad;
    for (const std::string& line : lines) {
      auto& l = labels_.emplace_back(std::make_unique<Label>(*panel_, kPad, ty, textWidth, lineH));
      l->setFont(kBodyFont);
      l->setForeColor(kText);
      l->setCaption(line);
      ty += lineH;
    }
    if (input) {
      input_ = std::make_unique<TextBox>(*panel_, kPad, ty + 10, textWidth, kInputHeight);
      input_->setFont(kBodyFont);
      input_->setForeColor(kText);
      input_->setBackColor(RGB(255, 255, 255));
      input_->setBorder(true);
      input_->setMaxLength(255);
    }
    int count = static_cast<int>(buttons.size());
    int rowWidth = count * kButtonWidth + (count - 1) * 10;
    int bx = (width - rowWidth) / 2;
    int by = height - 14 - kButtonHeight;
    for (int i = 0; i < count; ++i) addButton(i, buttons[static_cast<std::size_t>(i)], bx + i * (kButtonWidth + 10), by);
  }

  ~Dialog() {
    auto& modal = App::current().impl().modal;
    modal.erase(std::remove(modal.begin(), modal.end(), veil_.get()), modal.end());
    owner_.impl().focus = nullptr;
    App::current().impl().focusChanged();
    owner_.invalidate();
  }

  int run() {
    App::Impl& app = App::current().impl();
    app.capture = nullptr;
    app.modal.push_back(veil_.get());
    if (input_) {
      input_->setFocus();
    } else {
      owner_.impl().focus = veil_.get();
      app.focusChanged();
    }
    owner_.invalidate();
    app.loop(-1, [this] { return result_ >= 0; });
    return result_;
  }

  std::string text() const { return input_ ? input_->text() : std::string(); }
  // Answers the dialog as its cancel button would (the window is closed).
  void cancel() { result_ = cancelButton_; }

  static int lineHeight() { return std::max(1, detail::lineHeight(kBodyFont) + 1); }
  // The height of a dialog with `lineCount` lines of prompt.
  static int heightFor(int lineCount, bool input) {
    return kTitleHeight + kPad + lineCount * lineHeight() + (input ? 10 + kInputHeight : 0) + 18 + kButtonHeight + 14;
  }

 private:
  struct Button {
    std::unique_ptr<CustomDraw> box;
    std::string caption;
    bool hover = false;
    bool pressed = false;
  };

  void addButton(int index, const std::string& caption, int x, int y) {
    auto& b = buttons_.emplace_back(std::make_unique<Button>());
    Button* button = b.get();
    button->caption = caption;
    button->box = std::make_unique<CustomDraw>(*panel_, x, y, kButtonWidth, kButtonHeight);
    bool isDefault = index == defaultButton_;
    button->box->onDraw = [button, isDefault](Canvas& canvas) {
      const Rect w = canvas.where();
      Rgb face = button->pressed ? kButtonPressed : button->hover ? kButtonHover : kButton;
      canvas.fill(w, kFrame);
      int inset = isDefault ? 2 : 1;
      canvas.fill({w.x + inset, w.y + inset, w.w - 2 * inset, w.h - 2 * inset}, face);
      detail::Extent e = detail::measure(kTitleFont, button->caption);
      canvas.text(kTitleFont, button->caption, kText, w.x + (w.w - e.width) / 2, w.y + (w.h - e.height) / 2);
    };
    button->box->onMouseMove = [button](int buttonsHeld, int, int px, int py) {
      bool in = px >= 0 && py >= 0 && px < kButtonWidth && py < kButtonHeight;
      button->hover = in;
      button->pressed = in && (buttonsHeld & 1) != 0;
      if (in) {
        SetCapture(*button->box);
      } else {
        ReleaseCapture();
      }
      button->box->invalidate();
    };
    button->box->onMouseDown = [button](int, int, int, int) {
      button->pressed = true;
      button->box->invalidate();
    };
    button->box->onMouseUp = [button](int, int, int, int) {
      button->pressed = false;
      button->box->invalidate();
    };
    button->box->onClick = [this, index] { result_ = index; };
  }

  Window& owner_;
  int defaultButton_;
  int cancelButton_;
  int result_ = -1;
  std::unique_ptr<CustomDraw> veil_;
  std::unique_ptr<CustomDraw> panel_;
  std::vector<std::unique_ptr<Label>> labels_;
  std::unique_ptr<TextBox> input_;
  std::vector<std::unique_ptr<Button>> buttons_;
};

}  // namespace

MsgBoxResult MsgBox(Window& owner, std::string_view prompt, MsgBoxStyle style, std::string_view title) {
  if (style == MsgBoxStyle::YesNo) {
    Dialog d(owner, title, prompt, {"Yes", "No"}, 0, 1, false);
    return d.run() == 0 ? MsgBoxResult::Yes : MsgBoxResult::No;
  }
  Dialog d(owner, title, prompt, {"OK"}, 0, 0, false);
  d.run();
  return MsgBoxResult::Ok;
}

std::string InputBox(Window& owner, std::string_view prompt, std::string_view title) {
  Dialog d(owner, title, prompt, {"OK", "Cancel"}, 0, 1, true);
  return d.run() == 0 ? d.text() : std::string();
}

void systemMessage(std::string_view title, std::string_view text, const Picture& icon,
                   const std::function<void(Window&)>& whenShown) {
  try {
    std::unique_ptr<App> own;
    if (!App::exists()) own = std::make_unique<App>();
    constexpr int kWidth = 320;
    std::vector<std::string> lines =
        promptLines(text, kWidth - 2 * kPad, [](const std::string& s) { return detail::measure(kBodyFont, s).width; });
    Window window{std::string(title), kWidth, Dialog::heightFor(static_cast<int>(lines.size()), false)};
    if (!icon.empty()) window.setIcon(icon);
    Dialog dialog(window, title, text, {"OK"}, 0, 0, false, true);
    window.onClose = [&dialog] { dialog.cancel(); };
    // In front of everything, also of the always-on-top windows of the copy that runs already; the window
    // manager grants the focus to a window that the player is taken to, as from a task bar.
    window.setTopmost(true);
    window.setVisible(true);
    window.activate();
    if (whenShown) whenShown(window);
    dialog.run();
    return;
  } catch (const std::exception&) {
    // No display: the message goes to standard error below.
  }
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
}

}  // namespace tresvin::toolkit
