#include "media/mmedia.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "media/mci.hpp"

namespace tresvin::media {

namespace {

constexpr std::uint32_t kReplySize = 255;

std::string_view lastThree(std::string_view file) { return file.substr(file.size() - std::min<std::size_t>(3, file.size())); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int currentMinute() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_min;
}

std::string deviceTypeFor(std::string_view file) {
  std::string ext(lastThree(file));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext == "WAV") return "Waveaudio";
  if (ext == "AVI") return "AviVideo";
  if (ext == "MID") return "Sequencer";
  return {};
}

std::string aliasFor(std::string_view file, int minute) { return std::string(lastThree(file)) + std::to_string(minute); }

std::string quotedPath(std::string_view file) {
  if (file.find(' ') == std::string_view::npos) return std::string(file);
  return "\"" + std::string(file) + "\"";
}

std::string positionText(float position) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, position, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buf, result.ptr);
}

float leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digitsFrom = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  std::size_t digits = i - digitsFrom;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t fractionFrom = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    digits += i - fractionFrom;
  }
  if (digits == 0) return 0.0f;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      end = j;
    }
  }
  // from_chars takes no leading '+'.
  std::size_t from = start;
  if (text[from] == '+') ++from;
  double value = 0.0;
  const auto result = std::from_chars(text.data() + from, text.data() + end, value);
  if (result.ec != std::errc()) return 0.0f;
  return static_cast<float>(value);
}

Mmedia::Mmedia() : Mmedia(mciSendString) {}

Mmedia::Mmedia(CommandFunction send, std::function<int()> minute) : send_(std::move(send)), minute_(std::move(minute)) {}

void Mmedia::mmOpen(const std::string& file) {
  if (!alias.empty()) mmClose();
  const std::string type = deviceTypeFor(file);
  if (type.empty()) return;
  alias = aliasFor(file, minute_());
  fileName = file;
  send("Open " + quotedPath(file) + " ALIAS " + alias + " TYPE " + type + " wait");
}

void Mmedia::mmClose() {
  if (!alias.empty()) send("Close " + alias);
  alias.clear();
  fileName.clear();
}

void Mmedia::mmPause() {
  if (!alias.empty()) send("Pause " + alias);
}

void Mmedia::mmPlay() {
  if (alias.empty()) return;
  send(wait_ ? "Play " + alias + " wait" : "Play " + alias);
}

void Mmedia::mmStop() {
  if (!alias.empty()) send("Stop " + alias);
}

void Mmedia::mmSeek(float position) { send("Seek " + alias + " to " + positionText(position)); }

float Mmedia::Length() {
  if (alias.empty()) return 0.0f;
  return leadingNumber(query("Status " + alias + " length"));
}

float Mmedia::Position() {
  if (alias.empty()) return 0.0f;
  return leadingNumber(query("Status " + alias + " position"));
}

std::string Mmedia::Status() {
  if (alias.empty()) return {};
  return query("Status " + alias + " mode");
}

void Mmedia::send(const std::string& command) { send_(command, nullptr, 0); }

std::string Mmedia::query(const std::string& command) {
  std::vector<char> reply(kReplySize, '\0');
  send_(command, reply.data(), kReplySize);
  const auto end = std::find(reply.begin(), reply.end(), '\0');
  return std::string(reply.begin(), end);
}

}  // namespace tresvin::media
