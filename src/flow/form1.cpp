#include "flow/form1.hpp"

#include <stdexcept>

#include "assets/embedded.hpp"
#include "flow/layout.hpp"
#include "flow/sounds.hpp"

namespace tresvin::flow {

namespace {

toolkit::Rgb toRgb(Colour c) { return toolkit::RGB(c.r, c.g, c.b); }

toolkit::Align toAlign(Align a) { return a == Align::Centre ? toolkit::Align::Center : toolkit::Align::Left; }

toolkit::Font toFont(const Font& f) { return {std::string(f.family), f.points, f.bold}; }

// Where the layout's elements of one kind go: into control arrays or single members, by name.
template <class T>
struct Slots {
  std::map<std::string_view, toolkit::ControlArray<T>*> arrays;
  std::map<std::string_view, std::unique_ptr<T>*> singles;

  template <class... Args>
  T& make(std::string_view name, int index, Args&&... args) {
    if (auto a = arrays.find(name); a != arrays.end()) return a->second->add(index, std::forward<Args>(args)...);
    if (auto one = singles.find(name); one != singles.end()) {
      *one->second = std::make_unique<T>(std::forward<Args>(args)...);
      return **one->second;
    }
    throw std::logic_error("layout: no member for " + std::string(name));
  }
};

}  // namespace

Form1::Form1(Form1Options options)
    : Timer1(timers()[0].intervalMs),
      Timer2(timers()[1].intervalMs),
      Timer3(timers()[2].intervalMs),
      Timer4(timers()[3].intervalMs),
      options_(std::move(options)) {
  if (!options_.openDocument) options_.openDocument = [](const std::string& a) { return toolkit::openDocument(a); };
  if (!options_.endProgram) options_.endProgram = [] { toolkit::endProgram(); };
  if (!options_.scoreFiles) options_.scoreFiles = scores::tableFiles(options_.programDir);
  if (options_.serverBase.empty()) options_.serverBase = net::serverBaseUrl();
  if (!options_.msgBox) options_.msgBox = toolkit::MsgBox;
  if (!options_.inputBox) options_.inputBox = toolkit::InputBox;
  pictures_ = std::move(options_.pictures);
  options_.pictures.clear();
  buildLayout();
  wireEvents();
}

Form1::~Form1() = default;

std::string Form1::inProgramDir(std::string_view path) const {
  return options_.programDir.string() + std::string(path);
}

const toolkit::Picture& Form1::picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) it = pictures_.emplace(name, toolkit::Picture::fromPngWhenUsed(assets::picture(name))).first;
  return it->second;
}

toolkit::Element& Form1::element(const std::string& id) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) throw std::out_of_range("no element " + id);
  return *it->second;
}

void Form1::buildLayout() {
  window_ = std::make_unique<toolkit::Window>("Tresvin", 640, 480);
  toolkit::Window& w = *window_;
  w.setBackColor(toolkit::RGB(224, 224, 224));
  w.setPicture(picture(std::string(kGameScreen)));
  w.setIcon(picture("icon/64"));
  w.setCursorPicture(picture("cursor"), assets::cursor_hot_x, assets::cursor_hot_y);
  w.setKeyPreview(true);

  Slots<toolkit::PictureBox> boxes{
      {{"Picture1", &Picture1}, {"Picture2", &Picture2}, {"Picture4", &Picture4}, {"Picture6", &Picture6}},
      {{"Picture3", &Picture3},
       {"Picture5", &Picture5},
       {"Picture7", &Picture7},
       {"Picture8", &Picture8},
       {"Picture9", &Picture9},
       {"Picture10", &Picture10},
       {"Picture11", &Picture11}}};
  Slots<toolkit::Image> images{{{"Image4", &Image4},
                                {"Image20", &Image20},
                                {"Image1", &Image1},
                                {"Image3", &Image3},
                                {"Image14", &Image14},
                                {"Image5", &Image5},
                                {"Image6", &Image6},
                                {"Image7", &Image7},
                                {"Image9", &Image9},
                                {"Image10", &Image10},
                                {"start0", &start0},
                                {"start1", &start1}},
                               {{"Image2", &Image2},
                                {"Image11", &Image11},
                                {"Image12", &Image12},
                                {"Image13", &Image13},
                                {"Image15", &Image15},
                                {"Image16", &Image16},
                                {"Image17", &Image17},
                                {"Image18", &Image18},
                                {"Image19", &Image19}}};
  Slots<toolkit::Label> labels{{{"Label2", &Label2}, {"Label4", &Label4}}, {{"Label1", &Label1}, {"Label3", &Label3}}};

  std::map<std::string, toolkit::Container*, std::less<>> containers{{"Form1", &w}};
  for (const Element& e : layout()) {
    toolkit::Container& parent = *containers.at(std::string(e.parent));
    toolkit::Element* made = nullptr;
    switch (e.kind) {
      case Kind::PictureBox: {
        toolkit::PictureBox& box = boxes.make(e.name, e.index, parent, e.x, e.y, e.w, e.h);
        if (e.name == "Picture1") box.setBackColor(toolkit::RGB(255, 255, 255));
        if (!e.picture.empty()) box.setPicture(picture(e.picture));
        containers[e.id()] = &box;
        made = &box;
        break;
      }
      case Kind::Image: {
        toolkit::Image& image = images.make(e.name, e.index, parent, e.x, e.y, e.w, e.h);
        if (!e.picture.empty()) image.setPicture(picture(e.picture));
        made = &image;
        break;
      }
      case Kind::Label: {
        toolkit::Label& label = labels.make(e.name, e.index, parent, e.x, e.y, e.w, e.h);
        label.setFont(toFont(e.font));
        label.setForeColor(toRgb(e.colour));
        label.setAlignment(toAlign(e.align));
        label.setAutoSize(e.autoSize);
        label.setCaption(std::string(e.caption));
        made = &label;
        break;
      }
      case Kind::TextBox: {
        Text1 = std::make_unique<toolkit::TextBox>(parent, e.x, e.y, e.w, e.h);
        Text1->setFont(toFont(e.font));
        Text1->setForeColor(toRgb(e.colour));
        Text1->setBackColor(toRgb(e.background));
        Text1->setMaxLength(e.maxLength);
        made = Text1.get();
        break;
      }
      case Kind::WebView: {
        // Links on the pages stay on the score server's host.
        auto& view = e.name == "WebBrowser1" ? WebBrowser1 : WebBrowser2;
        view = std::make_unique<net::WebBrowser>(parent, e.x, e.y, e.w, e.h, options_.serverBase);
        made = view.get();
        break;
      }
      case Kind::HttpClient:
        // Nothing on screen: the submission's requests go through openURL.
        continue;
    }
    made->setVisible(e.visible);
    made->setEnabled(e.enabled);
    if (e.handCursor) made->setMousePointer(toolkit::Pointer::Hand);
    byId_[e.id()] = made;
  }

  // The picture holders: hidden images on the window.
  for (const Holder& h : holders()) {
    toolkit::Image& image = images.make(h.name, h.index, w);
    image.setVisible(false);
    image.setPicture(picture(h.picture));
    byId_[h.id()] = &image;
  }
  Picture11->setToolTip("Send the score to server.");
}

void Form1::wireEvents() {
  toolkit::Window& w = *window_;
  w.onResize = [this] { Form_Resize(); };
  w.onKeyPress = [this](int key) { Form_KeyPress(key); };
  w.onKeyDown = [this](toolkit::Key key) { Form_KeyDown(key); };
  // The game has no close button of its own. A close request from the desktop (a key of the window manager, the
  // end of the session) keeps the best scores entered since the last quit, then ends like EXIT TO WINDOWS.
  w.onClose = [this] {
    saveSCO();
    midPlayer().mmStop();
    options_.endProgram();
  };
  for (int i = 0; i < 256; ++i) {
    Picture1(i).onClick = [this, i] { Picture1_Click(i); };
    Picture1(i).onMouseMove = [this, i](int b, int s, int x, int y) { Picture1_MouseMove(i, b, s, x, y); };
  }
  for (int i = 0; i < 14; ++i) {
    toolkit::PictureBox& b = Picture2(i);
    b.onClick = [this, i] { Picture2_Click(i); };
    b.onMouseDown = [this, i](int bt, int s, int x, int y) { Picture2_MouseDown(i, bt, s, x, y); };
    b.onMouseMove = [this, i](int bt, int s, int x, int y) { Picture2_MouseMove(i, bt, s, x, y); };
    b.onMouseUp = [this, i](int bt, int s, int x, int y) { Picture2_MouseUp(i, bt, s, x, y); };
  }
  Picture3->onMouseMove = [this](int b, int s, int x, int y) { Picture3_MouseMove(b, s, x, y); };
  for (int i = 0; i < 3; ++i) {
    Picture4(i).onMouseMove = [this, i](int b, int s, int x, int y) { Picture4_MouseMove(i, b, s, x, y); };
    Picture4(i).onMouseDown = [this, i](int b, int s, int x, int y) { Picture4_MouseDown(i, b, s, x, y); };
  }
  for (int i = 0; i < 2; ++i) Picture6(i).onClick = [this, i] { Picture6_Click(i); };
  Picture7->onClick = [this] { Picture7_Click(); };
  Picture8->onClick = [this] { Picture8_Click(); };
  Image15->onClick = [this] { Image15_Click(); };
  Picture10->onMouseDown = [this](int b, int s, int x, int y) { Picture10_MouseDown(b, s, x, y); };
  Picture10->onMouseUp = [this](int b, int s, int x, int y) { Picture10_MouseUp(b, s, x, y); };
  Picture10->onClick = [this] { Picture10_Click(); };
  // Enter in the name box confirms the name, as OK does.
  Text1->onKeyPress = [this](int key) {
    if (key == 13 && Picture10->visible()) Picture10_Click();
  };
  Picture11->onMouseDown = [this](int b, int s, int x, int y) { Picture11_MouseDown(b, s, x, y); };
  Picture11->onMouseUp = [this](int b, int s, int x, int y) { Picture11_MouseUp(b, s, x, y); };
  Picture11->onClick = [this] { Picture11_Click(); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
  Timer2.onTimer = [this] { Timer2_Timer(); };
  Timer3.onTimer = [this] { Timer3_Timer(); };
  Timer4.onTimer = [this] { Timer4_Timer(); };
}

void Form1::setAllCellsEnabled(bool on) {
  for (int i = 0; i < 256; ++i) Picture1(i).setEnabled(on);
}

void Form1::Form_Load() {
  WebBrowser1->navigate("about:blank");
  soundOn = true;
  musicOn = true;
  for (int k = 0; k < 3; ++k) Picture4(k).setPicture(start0(k).picture());
  musicWait = true;
  midFile = inProgramDir(kTitleMusic);
  for (int k = 0; k < 14; ++k) Picture2(k).setPicture(Image5(k).picture());
  for (int k = 0; k < 2; ++k) Picture6(k).setPicture(Image9(k).picture());
  Picture7->setPicture(Image12->picture());
  loadSCO();
  inGame = false;
}

void Form1::Form_Resize() {
  if (window_->windowState() == toolkit::WindowState::Normal && backdrop_) backdrop_->setVisible(true);
  if (Picture2(5).visible()) playMID();
}

void Form1::Form_KeyPress(int KeyAscii) {
  if (KeyAscii != 27) {
    keyPlay(KeyAscii);
    return;
  }
  window_->setWindowState(toolkit::WindowState::Minimized);
  if (backdrop_) backdrop_->setVisible(false);
  midPlayer().mmStop();
}

}  // namespace tresvin::flow
