#include "lib/savestore.h"

#include "lib/rc4.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "savesettings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

namespace savestore {

Node Node::text(std::string value) {
  Node n;
  n.kind_ = Kind::Text;
  n.text_ = std::move(value);
  return n;
}

Node Node::falseValue() {
  Node n;
  n.kind_ = Kind::False;
  n.text_ = "false";
  return n;
}

const Node* Node::find(std::string_view key) const {
  auto it = children_.find(key);
  return it == children_.end() ? nullptr : &it->second;
}

Node* Node::find(std::string_view key) {
  auto it = children_.find(key);
  return it == children_.end() ? nullptr : &it->second;
}

Node& Node::table(std::string_view key) {
  auto it = children_.find(key);
  if (it == children_.end()) return children_.emplace(std::string(key), Node()).first->second;
  if (!it->second.isTable()) it->second = Node();
  return it->second;
}

void Node::set(std::string_view key, Node value) {
  auto it = children_.find(key);
  if (it == children_.end())
    children_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

void Node::erase(std::string_view key) {
  auto it = children_.find(key);
  if (it != children_.end()) children_.erase(it);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text is one decimal number in the strict form.
bool matchesNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && isDigit(s[i]))
    ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i]))
      ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i]))
      ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

void writeTable(const Node& table, std::string& prefix, std::string& out) {
  for (const auto& [key, child] : table.children()) {
    if (key == FILE_NAME_KEY) continue;
    if (child.isTable()) {
      auto mark = prefix.size();
      prefix += key;
      prefix += '.';
      writeTable(child, prefix, out);
      prefix.resize(mark);
    } else {
      out += prefix;
      out += key;
      out += '=';
      out += child.text();
      out += '\n';
    }
  }
}

void readLine(Node& root, std::string_view line) {
  // A file edited on another system ends its lines with CR LF.
  while (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  auto eq = line.find('=', 1);
  if (eq == std::string_view::npos || eq + 1 >= line.size()) return;
  std::string_view key = line.substr(0, eq);
  std::string_view value = line.substr(eq + 1);
  if (std::size_t(std::count(key.begin(), key.end(), '.')) >= MAX_KEY_DEPTH) return;

  Node* at = &root;
  for (;;) {
    auto dot = key.find('.');
    if (dot == std::string_view::npos) break;
    std::string part = keyOf(key.substr(0, dot));
    key.remove_prefix(dot + 1);
    Node* child = at->find(part);
    if (!child) {
      at->set(part, Node());
      child = at->find(part);
    } else if (!child->isTable()) {
      return; // the path runs through a leaf: the line cannot be placed
    }
    at = child;
  }
  if (value == "nil" || value == "false") return;
  std::string last = keyOf(key);
  if (at == &root && last == FILE_NAME_KEY) return;
  if (const Node* old = at->find(last); old && old->isTable()) return; // never drop a table for a leaf
  at->set(last, Node::text(std::string(value)));
}

} // namespace

std::optional<double> readNumber(std::string_view text) {
  if (!matchesNumber(text)) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string numberText(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 14);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string keyOf(std::string_view part) {
  std::optional<double> n = readNumber(part);
  if (!n || std::floor(*n) != *n) return std::string(part);
  if (*n == 0) return "0";
  if (part.find_first_of(".eE") == std::string_view::npos) {
    // Plain digits: kept exactly, whatever their size, less a plus sign and
    // leading zeros.
    bool negative = part.front() == '-';
    part.remove_prefix(part.front() == '+' || part.front() == '-' ? 1 : 0);
    part.remove_prefix(std::min(part.find_first_not_of('0'), part.size()));
    return (negative ? "-" : "") + std::string(part);
  }
  // An exponent form: the digits of the number it reads as, which read back
  // as that same number.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *n, std::chars_format::fixed);
  if (ec != std::errc()) return std::string(part);
  return std::string(buf, end);
}

std::string toText(const Node& table) {
  std::string out, prefix;
  writeTable(table, prefix, out);
  return out;
}

Node fromText(std::string_view text) {
  Node root;
  std::size_t pos = 0;
  for (;;) {
    auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) break;
    readLine(root, text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return root;
}

std::string encipher(std::string_view text) {
  auto bytes = rc4::crypt(buildsettings::SAVE_KEY, buildsettings::SAVE_DROP,
                          {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  return std::string(bytes.begin(), bytes.end());
}

WriteResult save(platform::SaveFolder& folder, const Node& table, std::string_view fileName,
                 bool dontEncrypt) {
  std::string dir(SAVE_DIR);
  int error = 0;
  if (!folder.makeRoot(&error))
    return {false, "Unable to create save directory in " + folder.root() + "!",
            "cannot make the save folder (" + platform::errorText(error) + ")"};
  if (!folder.makeFolder(dir, &error))
    return {false, "Unable to create save directory in " + folder.root() + "!",
            "cannot make the folder " + dir + " (" + platform::errorText(error) + ")"};
  std::string text = toText(table);
  if (!dontEncrypt) text = encipher(text);
  std::string name(fileName);
  if (!folder.writeAtomic(name, platform::Bytes(text.begin(), text.end()), &error))
    return {false, "Unable to write " + name + " in " + folder.root() + "!",
            "cannot write " + name + " (" + platform::errorText(error) + ")"};
  return {};
}

Loaded load(platform::SaveFolder& folder, std::string_view name, bool dontDecrypt) {
  std::string file(name);
  int error = 0;
  auto bytes = folder.readBytes(file, &error);
  if (!bytes) {
    if (error == ENOENT || error == ENOTDIR) return {}; // nothing there, not even its folder
    return {Loaded::Status::Unreadable, {}, platform::errorText(error)};
  }
  std::string text(bytes->begin(), bytes->end());
  if (!dontDecrypt) text = decipher(text);
  return {Loaded::Status::Read, Tree{file, fromText(text)}, {}};
}

} // namespace savestore
