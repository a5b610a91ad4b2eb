#pragma once
// Where the game puts each element (pixels, relative to its parent): the pictures are drawn to fit these places,
// and pictures that lie over other pictures carry the exact background beneath them.

namespace tresvin::pictures::layout {

struct Box {
  int x, y, w, h;
};

inline constexpr Box kWindow{0, 0, 640, 480};
inline constexpr Box kTitleButtons[3] = {{164, 311, 349, 44}, {164, 360, 349, 44}, {164, 410, 349, 44}};
inline constexpr Box kBanner{47, 180, 548, 120};

inline constexpr Box kPanel{23, 23, 452, 437};  // every overlay panel, on the game screen

// Board cells: column c, row r (row 0 at the bottom).
inline constexpr int kCellSize = 25;
inline constexpr int cell_x(int column) { return 26 + 28 * column; }
inline constexpr int cell_y(int row) { return 431 - 27 * row; }

// Side panel of the game screen.
inline constexpr Box kBest{555, 5, 56, 16};    // Label3
inline constexpr Box kScore{564, 164, 56, 16};  // Label1
inline constexpr int kCounterX = 536;           // Label2(0..4), 40 x 16
inline constexpr int kCounterY[5] = {200, 230, 320, 290, 260};
inline constexpr Box kBigFace[5] = {{590, 195, 40, 33}, {486, 222, 40, 33}, {591, 309, 39, 33},
                                    {487, 280, 39, 37}, {595, 247, 41, 42}};  // Image4(1..5)
inline constexpr Box kSwitch[2] = {{516, 445, 88, 11}, {516, 457, 88, 11}};  // Picture6(0) MUSIC, (1) BGM

// Command buttons Picture2(0..13); 6..9 lie on their panel, 12 on the ranking panel (panel coordinates).
inline constexpr Box kButton[14] = {
    {508, 380, 113, 18},  // 0 WEBSITE
    {508, 359, 113, 18},  // 1 HELP
    {514, 78, 90, 14},    // 2 NEW GAME
    {514, 96, 90, 14},    // 3 UNDO
    {514, 115, 90, 14},   // 4 RANKING
    {514, 134, 90, 14},   // 5 EXIT
    {47, 314, 89, 52},    // 6 yes, quit panel
    {228, 340, 63, 42},   // 7 no, quit panel
    {228, 340, 63, 42},   // 8 no, new-game panel
    {47, 314, 89, 52},    // 9 yes, new-game panel
    {508, 401, 113, 18},  // 10 CONTACT US
    {508, 421, 113, 18},  // 11 ABOUT
    {218, 137, 207, 16},  // 12 CHECK INTERNET SCORE RANKING, ranking panel
    {616, 3, 21, 21},     // 13 minimise
};
inline constexpr const char* kButtonLabel[14] = {
    "WEBSITE", "HELP", "NEW GAME", "UNDO", "RANKING", "EXIT", "YES", "NO", "NO", "YES",
    "CONTACT US", "ABOUT", "CHECK INTERNET SCORE RANKING", ""};

// On the ranking panel: entry rows Label4(k) and the SEND button beside a new entry.
inline constexpr int kRowX = 96;
inline constexpr int row_y(int k) { return 207 + 24 * k; }
inline constexpr Box kSend{36, 208, 41, 14};  // row 0; 24 pixels lower for each further row

// On the Congratulation panel: the name box Text1 and its OK button.
inline constexpr Box kNameBox{81, 375, 194, 29};
inline constexpr Box kOk{287, 369, 40, 40};

}  // namespace tresvin::pictures::layout
