#include "scores/best_scores.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "board/board.hpp"

namespace tresvin::scores {

Date today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
              std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

namespace {
// year-mm-dd, the year in at least `yearDigits` digits.
std::string yearMonthDay(const Date& d, int yearDigits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d-%02u-%02u", yearDigits, static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}
}  // namespace

std::string formatDate(const Date& d) { return yearMonthDay(d, 4); }

std::string rankingDate(const Date& d) { return yearMonthDay(d, 1); }

namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <typename T>
std::optional<T> parseNumber(std::string_view s) {
  T v{};
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Lines as a text-file reader gives them: split at LF, a CR before it dropped.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}
}  // namespace

std::optional<Date> parseDate(std::string_view text) {
  text = trim(text);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = parseNumber<int>(text.substr(0, 4));
  const auto m = parseNumber<unsigned>(text.substr(5, 2));
  const auto d = parseNumber<unsigned>(text.substr(8, 2));
  if (!y || !m || !d || text[5] == '+' || text[8] == '+') return std::nullopt;
  const Date date{std::chrono::year{*y}, std::chrono::month{*m}, std::chrono::day{*d}};
  if (!date.ok()) return std::nullopt;
  return date;
}

int levelDigit(int levelNo) { return std::abs(levelNo % 10); }

std::int32_t displayedScore(std::int32_t score, int levelNo) {
  return board::clampToInt32(std::int64_t{10} * score + levelDigit(levelNo));
}

std::string sevenDigits(std::int32_t value) {
  const std::string padded = "00000" + std::to_string(value);
  return padded.size() > 7 ? padded.substr(padded.size() - 7) : padded;
}

BestScores defaultTable(const Date& day) {
  BestScores t;
  constexpr std::array<std::int32_t, kRows> kScores{18000, 15000, 12000, 10000, 8000, 6000, 4000, 2000};
  for (std::size_t i = 0; i < kRows; ++i) {
    t.topScore[i] = kScores[i];
    t.topDate[i] = day;
    t.topName[i] = std::string(kHeader);
  }
  return t;
}

void loadTable(BestScores& t, const std::optional<std::string>& text, const Date& day) {
  t.topScore[0] = 0;
  if (text && !text->empty()) {
    const std::vector<std::string_view> lines = splitLines(*text);
    if (!lines.empty() && lines[0] == kHeader) {
      std::size_t next = 1;
      auto read = [&]() -> std::optional<std::string_view> {
        if (next >= lines.size()) return std::nullopt;
        return lines[next++];
      };
      for (std::size_t i = 0; i < kRows; ++i) {
        if (auto line = read())
          if (auto v = parseNumber<std::int32_t>(trim(*line))) t.topScore[i] = *v;
        if (auto line = read())
          if (auto d = parseDate(*line)) t.topDate[i] = *d;
        if (auto line = read()) t.topName[i] = std::string(*line);
      }
    }
  }
  if (t.topScore[0] == 0) {
    const bool newBest = t.newBest;
    const std::int16_t newRank = t.newRank;
    t = defaultTable(day);
    t.newBest = newBest;
    t.newRank = newRank;
  }
}

std::string formatTable(const BestScores& t) {
  std::string out;
  out += kHeader;
  out += "\r\n";
  for (std::size_t i = 0; i < kRows; ++i) {
    const std::int32_t v = t.topScore[i];
    if (v >= 0) out += ' ';  // the place of the sign
    out += std::to_string(v);
    out += " \r\n";
    out += (t.topDate[i] ? formatDate(*t.topDate[i]) : std::string()) + "\r\n";
    out += t.topName[i] + "\r\n";
  }
  return out;
}

void zgF(BestScores& t, bool beginner, std::int32_t displayed, const Date& day) {
  t.newBest = false;
  if (beginner) return;
  if (displayed > t.topScore[kRows - 1]) {
    t.topScore[kRows - 1] = displayed;
    t.topDate[kRows - 1] = day;
    t.newRank = kRows - 1;
    t.newBest = true;
  }
  for (std::size_t k = kRows - 1; k >= 1; --k) {
    if (t.topScore[k] > t.topScore[k - 1]) {
      std::swap(t.topScore[k], t.topScore[k - 1]);
      std::swap(t.topDate[k], t.topDate[k - 1]);
      std::swap(t.topName[k], t.topName[k - 1]);
      t.newRank = static_cast<std::int16_t>(k - 1);
    }
  }
}

TableFiles tableFiles(const std::filesystem::path& programDir, bool installed) {
  const std::filesystem::path beside = programDir / "sou" / "murrix";
  // An installed game never writes into its data folder, even when run by someone who could (root).
  if (!installed && ::access((programDir / "sou").c_str(), W_OK) == 0) return {beside, beside};
  std::filesystem::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {beside, beside};  // nowhere better to go: writing will fail and say so
  }
  const std::filesystem::path own = data / "tresvin" / "murrix";
  std::error_code ec;
  // Until the player's own table exists, start from the one installed with the program.
  return {std::filesystem::exists(own, ec) ? own : beside, own};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

bool replaceFile(const std::filesystem::path& path, std::string_view content, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0) return fail("cannot set permissions of");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    error = "cannot close " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tresvin::scores
