// Text sources under art/: line-oriented, with blocks of pixel rows.
// Directive lines are whitespace-separated words; a line whose first word
// starts with '#' is a comment. A block is every line after its directive up
// to the next blank line, taken literally (no comments inside).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// A fault in a source, reported as "file:line: what is wrong".
class AssetError : public std::runtime_error {
public:
  AssetError(std::string file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

private:
  std::string file_;
  int line_;
  std::string message_;
};

struct Line {
  int number = 0;
  std::string text;
};

class Source {
public:
  // name is how errors name the file (its path under the art folder).
  Source(std::string name, std::string_view text);

  const std::string& name() const { return name_; }
  const std::vector<Line>& lines() const { return lines_; }
  [[noreturn]] void fail(int line, const std::string& message) const;

  // The first directive's first word: the kind of source.
  std::string kind() const;

private:
  std::string name_;
  std::vector<Line> lines_;
};

std::vector<std::string> splitWords(std::string_view text);
bool isBlank(std::string_view text);

// Walks a source: directives one by one, blocks on request.
class Reader {
public:
  explicit Reader(const Source& source) : source_(source) {}

  // The next directive line split into words, skipping blanks and comments.
  std::optional<std::vector<std::string>> next();
  int line() const { return line_; } // line of the last directive read
  // The rows after the last directive up to a blank line or the end.
  std::vector<Line> block();
  // The next n lines after the last directive, taken literally (blank or
  // not); fewer at the end.
  std::vector<Line> rows(size_t n);
  [[noreturn]] void fail(const std::string& message) const { source_.fail(line_, message); }
  [[noreturn]] void fail(int line, const std::string& message) const { source_.fail(line, message); }
  const Source& source() const { return source_; }

  // Word parsers that fail on the current line.
  int integer(const std::string& word, int low, int high) const;
  double number(const std::string& word, double low, double high) const;
  std::pair<int, int> size(const std::string& word) const; // "16x32"
  void expectWords(const std::vector<std::string>& words, size_t low, size_t high) const;
  // The path of an "output" directive, checked against checkOutputPath().
  std::string outputPath(const std::vector<std::string>& words) const;

private:
  const Source& source_;
  size_t pos_ = 0;
  int line_ = 0;
};

// Checks an output path against the asset tree's rules; empty when it is fine.
std::string checkOutputPath(const std::string& path);

// 64-bit FNV-1a: used for seeds and stream serials derived from names.
uint64_t hashName(std::string_view text);

} // namespace assetgen
