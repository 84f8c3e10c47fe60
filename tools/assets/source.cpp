#include "source.h"

#include <charconv>
#include <cmath>

namespace assetgen {

AssetError::AssetError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(std::move(file)),
      line_(line), message_(message) {}

Source::Source(std::string name, std::string_view text) : name_(std::move(name)) {
  int number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string row(text.substr(start, end - start));
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (!(end == text.size() && row.empty())) lines_.push_back({number, row});
    ++number;
    start = end + 1;
  }
}

void Source::fail(int line, const std::string& message) const { throw AssetError(name_, line, message); }

std::string Source::kind() const {
  Reader reader(*this);
  auto words = reader.next();
  return words ? (*words)[0] : std::string();
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::optional<std::vector<std::string>> Reader::next() {
  const auto& lines = source_.lines();
  while (pos_ < lines.size()) {
    const Line& l = lines[pos_++];
    auto words = splitWords(l.text);
    if (words.empty() || words[0][0] == '#') continue;
    line_ = l.number;
    return words;
  }
  line_ = lines.empty() ? 1 : lines.back().number;
  return std::nullopt;
}

std::vector<Line> Reader::block() {
  std::vector<Line> rows;
  const auto& lines = source_.lines();
  while (pos_ < lines.size() && !isBlank(lines[pos_].text))
    rows.push_back(lines[pos_++]);
  return rows;
}

std::vector<Line> Reader::rows(size_t n) {
  std::vector<Line> out;
  const auto& lines = source_.lines();
  while (out.size() < n && pos_ < lines.size())
    out.push_back(lines[pos_++]);
  return out;
}

int Reader::integer(const std::string& word, int low, int high) const {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) fail("'" + word + "' is not a whole number");
  if (value < low || value > high)
    fail(word + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  return value;
}

double Reader::number(const std::string& word, double low, double high) const {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
    fail("'" + word + "' is not a number");
  if (value < low || value > high) fail(word + " is out of range");
  return value;
}

std::pair<int, int> Reader::size(const std::string& word) const {
  auto x = word.find('x');
  if (x == std::string::npos) fail("'" + word + "' is not a size like 16x16");
  return {integer(word.substr(0, x), 1, 4096), integer(word.substr(x + 1), 1, 4096)};
}

void Reader::expectWords(const std::vector<std::string>& words, size_t low, size_t high) const {
  if (words.size() < low || words.size() > high) {
    std::string want =
        low == high ? std::to_string(low - 1) : std::to_string(low - 1) + "-" + std::to_string(high - 1);
    fail("'" + words[0] + "' takes " + want + " values");
  }
}

std::string Reader::outputPath(const std::vector<std::string>& words) const {
  expectWords(words, 2, 2);
  if (auto bad = checkOutputPath(words[1]); !bad.empty()) fail(bad);
  return words[1];
}

std::string checkOutputPath(const std::string& path) {
  if (path.empty()) return "empty output path";
  if (path[0] == '/' || path.find('\\') != std::string::npos) return "output path must be relative: " + path;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == ".." || part == "." || part.empty()) return "bad path component in " + path;
    start = end + 1;
  }
  if (path.rfind("assets/", 0) != 0 && path.rfind("icons/", 0) != 0)
    return "output outside assets/ and icons/: " + path;
  return {};
}

uint64_t hashName(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

} // namespace assetgen
