// Form1: the game window. It owns every piece of game state as members (the boards and score of the board
// rules, the best-score table, the flow flags, the two media players and the sound switches) and every element
// of the screen, and its handlers are the game. Handlers of the board display live in src/display, those of the
// command buttons and the ranking panel in src/commands, the rest in src/flow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "board/random.hpp"
#include "board/record.hpp"
#include "display/keyboard.hpp"
#include "media/mmedia.hpp"
#include "net/http_client.hpp"
#include "net/webview_element.hpp"
#include "scores/best_scores.hpp"
#include "toolkit/toolkit.hpp"

namespace tresvin::flow {

struct Form1Options {
  // The program's folder: sou/, help.chm and tit.mpg lie in it.
  std::filesystem::path programDir;
  // Where the best-score file is read and written; by default sou/murrix in the program's folder, or the
  // user's data folder when that cannot be written.
  std::optional<scores::TableFiles> scoreFiles;
  // The media command function of both players; empty for the game's own interpreter and audio engine.
  media::CommandFunction mci;
  board::Random random;
  std::function<scores::Date()> today = scores::today;
  // Opens a web address or document with the desktop; by default the toolkit's.
  std::function<bool(const std::string&)> openDocument;
  // Ends the program at once; by default the toolkit's.
  std::function<void()> endProgram;
  // The score server's base address, for WEBSITE, CONTACT US, the web views and the score submission; empty
  // for net::serverBaseUrl().
  std::string serverBase;
  // Time-outs and size limit of the score submission.
  net::HttpLimits submitLimits;
  // The modal dialogs of the submission; by default the toolkit's.
  std::function<toolkit::MsgBoxResult(toolkit::Window&, std::string_view, toolkit::MsgBoxStyle, std::string_view)>
      msgBox;
  std::function<std::string(toolkit::Window&, std::string_view, std::string_view)> inputBox;
  // Pictures made beforehand (Form1::decodePictures() on another thread, while the intro plays: those shown at
  // start decoded, the others decoded when first drawn); any other is made when first asked for and decoded
  // when first drawn.
  std::map<std::string, toolkit::Picture, std::less<>> pictures;
};

class Form1 : public board::State, public scores::BestScores {
 public:
  explicit Form1(Form1Options options);
  ~Form1();
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // The window itself and the backdrop window that the intro leaves behind it (shown and hidden with it).
  toolkit::Window& window() { return *window_; }
  void setBackdrop(toolkit::Window* backdrop) { backdrop_ = backdrop; }

  // Any element by its id ("Picture2(5)", "Label1", "Image4(3)"); for tests and tools. Throws for an
  // unknown id.
  toolkit::Element& element(const std::string& id) const;
  // Every embedded picture the window shows or holds from the start: those shown at start decoded, the others
  // decoded when first drawn (on the window thread). Safe on any thread: the game makes them beside the intro
  // and hands them over in Form1Options::pictures.
  static std::map<std::string, toolkit::Picture, std::less<>> decodePictures();
  // The embedded picture called `name`, loaded once and shared, so that pictures compare by identity.
  const toolkit::Picture& picture(const std::string& name);

  // ---- Main window (src/flow/form1.cpp)
  void Form_Load();
  void Form_Resize();
  void Form_KeyPress(int KeyAscii);

  // ---- Board display (src/display/board_view.cpp)
  void showA();
  void seaAll();
  void dongHua(int k);
  void Picture1_MouseMove(int Index, int Button, int Shift, int X, int Y);
  // The number the score display shows now.
  std::int64_t shownScore() const { return shownScore_; }

  // ---- Play (src/flow/play.cpp)
  void rodA();
  // The record of the expert game being played, and that of the last one finished (base64url), which SEND
  // sends with its score; nothing for a beginner game or one the record could not follow.
  const board::GameRecorder& recorder() const { return recorder_; }
  const std::optional<std::string>& gameRecord() const { return gameRecord_; }
  void Picture1_Click(int Index);
  void YouWin();
  void GameOver();
  void Picture7_Click();
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer4_Timer();

  // ---- Title screen (src/flow/title.cpp)
  void Picture3_MouseMove(int Button, int Shift, int X, int Y);
  void Picture4_MouseMove(int Index, int Button, int Shift, int X, int Y);
  void Picture4_MouseDown(int Index, int Button, int Shift, int X, int Y);

  // ---- Panels (src/flow/panels.cpp)
  void showExit();
  void showNewgame();
  void Image15_Click();
  void Picture8_Click();

  // ---- Sound and music (src/flow/sound.cpp)
  void playWAV(const std::string& file);
  void playMID();
  void Timer3_Timer();
  void Picture6_Click(int Index);
  media::Mmedia& wavPlayer();
  media::Mmedia& midPlayer();

  // ---- Best scores (src/flow/scores.cpp)
  void loadSCO();
  void zgF();
  void saveSCO();

  // ---- Command buttons, ranking, About and the name entry (src/commands/commands.cpp)
  void Picture2_Click(int Index);
  void Picture2_MouseDown(int Index, int Button, int Shift, int X, int Y);
  void Picture2_MouseMove(int Index, int Button, int Shift, int X, int Y);
  void Picture2_MouseUp(int Index, int Button, int Shift, int X, int Y);
  void Picture10_MouseDown(int Button, int Shift, int X, int Y);
  void Picture10_MouseUp(int Button, int Shift, int X, int Y);
  void Picture10_Click();

  // ---- Keyboard play (src/flow/keys.cpp): arrows move the keyboard cursor, which shows the cell's hover
  // picture; Space or Enter clicks under it; Backspace or U undoes; N asks for a new game; Y and N answer the
  // questions. Nothing while the name box has the focus (Esc is Form_KeyPress's own).
  void Form_KeyDown(toolkit::Key key);
  void keyPlay(int KeyAscii);
  // Shows the keyboard cursor's cell in its hover picture, when the cursor is shown on a bubble or bomb.
  void showKeyCursor();
  void hideKeyCursor();
  bool keyCursorShown() const { return keyCursorShown_; }
  display::KeyCell keyCell() const { return keyCell_; }

  // ---- Online scores: SEND and the internet ranking (src/flow/online.cpp)
  void Picture11_MouseDown(int Button, int Shift, int X, int Y);
  void Picture11_MouseUp(int Button, int Shift, int X, int Y);
  void Picture11_Click();

  // ---- Members of the flow (the board's and the best-score table's are inherited)
  toolkit::Picture panelPic;
  std::string midFile;
  bool musicWait = false;
  std::int16_t midNo = 0;
  std::int16_t levelNo = 0;
  bool inGame = false;
  bool beginner = false;
  bool soundOn = false;
  bool musicOn = false;

  // ---- Elements, named as on the screen
  std::unique_ptr<toolkit::Window> window_;
  toolkit::ControlArray<toolkit::PictureBox> Picture1, Picture2, Picture4, Picture6;
  std::unique_ptr<toolkit::PictureBox> Picture3, Picture5, Picture7, Picture8, Picture9, Picture10, Picture11;
  toolkit::ControlArray<toolkit::Image> Image4, Image20;
  std::unique_ptr<toolkit::Image> Image2, Image11, Image12, Image13, Image15;
  toolkit::ControlArray<toolkit::Label> Label2, Label4;
  std::unique_ptr<toolkit::Label> Label1, Label3;
  std::unique_ptr<toolkit::TextBox> Text1;
  // The page view over the board area and the never-seen one that only sends requests.
  std::unique_ptr<net::WebBrowser> WebBrowser1, WebBrowser2;
  // Picture holders: hidden images that keep the pictures other elements take on.
  toolkit::ControlArray<toolkit::Image> Image1, Image3, Image14, Image5, Image6, Image7, Image9, Image10, start0,
      start1;
  std::unique_ptr<toolkit::Image> Image16, Image17, Image18, Image19;
  toolkit::Timer Timer1, Timer2, Timer3, Timer4;

  const std::filesystem::path& programDir() const { return options_.programDir; }
  // The program's folder followed by a path such as "/sou/po.wav".
  std::string inProgramDir(std::string_view path) const;

 private:
  void buildLayout();
  void wireEvents();
  // The picture box of the cell (r, c).
  toolkit::PictureBox& cell(int r, int c) { return Picture1(board::cellIndex(r, c)); }
  void setAllCellsEnabled(bool on);
  // The name box is open on the Congratulation panel.
  bool namingOpen() const;
  // Gives the new row what the name box holds ("Bomb" when it is empty), as OK does.
  void takeTypedName();
  // GET on a worker thread while the window thread waits for it; the status and body (empty on failure).
  net::HttpReply openURL(const std::string& url);
  // One pass of the dealing effect shown: the board drawn, the panel hidden, the sound, the counters, the pause.
  void dealtPass(int p);
  // A new deal generator for the level about to be dealt, seeded from the game's generator; the seed goes
  // into the game's record.
  void newDealSeed();
  // Whether a mouse press at the element's centre would reach it now (shown, enabled, nothing in front).
  bool reachable(toolkit::Element& e);

  Form1Options options_;
  toolkit::Window* backdrop_ = nullptr;
  std::optional<media::Mmedia> wavPlayer_, midPlayer_;
  std::int64_t shownScore_ = 0;  // what Label1 shows, as a number
  // What the name box held when EXIT closed it; "no" on the quit panel gives it back.
  std::optional<std::string> heldName_;
  board::Random dealRandom_{0};
  board::GameRecorder recorder_;
  std::optional<std::string> gameRecord_;
  display::KeyCell keyCell_;
  bool keyCursorShown_ = false;
  std::map<std::string, toolkit::Element*, std::less<>> byId_;
  std::map<std::string, toolkit::Picture, std::less<>> pictures_;
};

}  // namespace tresvin::flow
