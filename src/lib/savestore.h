// The save file's format: a nested table of texts written as dotted
// key=value lines, enciphered whole with RC4 under the build's key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class SaveFolder;
}

namespace savestore {

// The game's folder name: the platform's save identity and the empty
// sub-folder kept beside the file.
inline constexpr std::string_view SAVE_DIR = "quorvath";
// Reserved for the table's file name; never written at any depth.
inline constexpr std::string_view FILE_NAME_KEY = "_fileName";
// The most key parts a line may have ("a.b.c" has three). The game writes
// four at most; a deeper line is skipped, so no tree is deeper than this.
inline constexpr std::size_t MAX_KEY_DEPTH = 32;

// One value of the save table: a text, false, or a table of further values.
// Number keys are held as their shortest number text ("1", not "01").
class Node {
public:
  enum class Kind { Text, False, Table };
  using Children = std::map<std::string, Node, std::less<>>;

  Node() = default; // an empty table
  static Node text(std::string value);
  static Node falseValue();

  Kind kind() const { return kind_; }
  bool isTable() const { return kind_ == Kind::Table; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isFalse() const { return kind_ == Kind::False; }
  // The text of a text leaf, "false" for false, empty for a table.
  const std::string& text() const { return text_; }

  const Children& children() const { return children_; }
  Children& children() { return children_; }
  const Node* find(std::string_view key) const;
  Node* find(std::string_view key);
  // The child table under key; a missing child or a leaf there becomes an
  // empty table. Only valid on a table.
  Node& table(std::string_view key);
  void set(std::string_view key, Node value);
  void erase(std::string_view key);

  bool operator==(const Node&) const = default;

private:
  Kind kind_ = Kind::Table;
  std::string text_;
  Children children_;
};

// A table and the name of the file it belongs to.
struct Tree {
  std::string fileName;
  Node table;
};

// The strict decimal grammar: optional sign, digits with an optional
// fraction (or a fraction alone), optional exponent. No blanks, no hex, no
// "inf" or "nan".
std::optional<double> readNumber(std::string_view text);
// Shortest form with at most 14 significant digits ("%.14g").
std::string numberText(double value);
// The key that a key part names. A whole number is a number key, written in
// plain digits so it reads back as itself ("007" and "7e0" are "7", "1e15"
// is "1000000000000000"); any other part, a fraction such as "5e-1"
// included, is kept as it is.
std::string keyOf(std::string_view part);

// Tree to text: one line per leaf, depth first.
std::string toText(const Node& table);
// Text to tree: the reading rules of the save file (lines cut at line feeds,
// a line's trailing carriage returns dropped, the tail after the last line
// feed dropped; malformed lines and lines deeper than MAX_KEY_DEPTH skipped).
Node fromText(std::string_view text);

std::string encipher(std::string_view text);
inline std::string decipher(std::string_view bytes) { return encipher(bytes); }

struct WriteResult {
  bool ok = true;
  // What failed, naming the file or folder ("Unable to write slot.data in
  // /home/x/.local/share/quorvath/!").
  std::string error;
  // Why, in the player's words: what could not be done and the system's reason.
  std::string reason;
};

// Writes table to fileName at the root of the folder, atomically and
// owner-only, enciphered unless dontEncrypt. The game's sub-folder is made
// first; failing to make it fails the write.
WriteResult save(platform::SaveFolder& folder, const Node& table, std::string_view fileName,
                 bool dontEncrypt = false);

// What reading a file found. Reading never makes or needs a folder.
struct Loaded {
  enum class Status { Missing, Unreadable, Read };
  Status status = Status::Missing;
  Tree tree;          // when Read
  std::string reason; // when Unreadable: the system's reason
};
Loaded load(platform::SaveFolder& folder, std::string_view name, bool dontDecrypt = false);

} // namespace savestore
