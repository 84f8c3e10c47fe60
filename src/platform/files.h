// Files: the read-only asset tree and the per-user save folder.
// Paths use "/". A path that is absolute or climbs out of its root is
// treated as not found ("." and ".." inside the root are fine).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;

// The path with "." and ".." folded away, or nothing when it is absolute,
// climbs above its root or holds a NUL. "" is the root itself.
std::optional<std::string> normalisePath(const std::string& path);

class AssetTree {
public:
  // Base: defaultBase().
  AssetTree();
  explicit AssetTree(std::string base);

  // QUORVATH_BASE when it names a folder; else the data folder installed
  // beside the executable (<exe>/../share/quorvath) or the one the build was
  // made from; else the current folder.
  static std::string defaultBase();

  const std::string& base() const { return base_; }
  bool exists(const std::string& path) const;
  bool isFolder(const std::string& path) const;
  std::vector<std::string> list(const std::string& path) const; // names, sorted
  std::optional<std::string> readText(const std::string& path) const;
  std::optional<Bytes> readBytes(const std::string& path) const;
  // The full file-system path, or nothing when the path is refused.
  std::optional<std::string> resolve(const std::string& path) const;

private:
  std::string base_;
};

class SaveFolder {
public:
  // Root: SDL's pref path for the identity "quorvath" (on Linux under
  // XDG_DATA_HOME). When SDL cannot make it (a read-only parent), the same
  // path all the same: reading finds nothing there, and writing says why
  // the folder cannot be made. Empty when there is no such path at all;
  // then every operation fails.
  SaveFolder();
  explicit SaveFolder(std::string root);

  const std::string& root() const { return root_; }
  // The operations that can fail give the system's error number through
  // error when asked: ENOENT when nothing is there, EISDIR or EINVAL for
  // something that is not a plain file, EINVAL for a refused name.
  bool exists(const std::string& name) const;
  std::optional<Bytes> readBytes(const std::string& name, int* error = nullptr) const;
  // True when the folder is there afterwards.
  bool makeFolder(const std::string& name, int* error = nullptr);
  // Makes the root and the folders above it that are missing (0700).
  bool makeRoot(int* error = nullptr);
  std::vector<std::string> list(const std::string& name = "") const; // names, sorted
  // Temporary file in the same folder (0600), write, fsync, rename over the
  // old file, fsync the folder. False on any failing step; until the rename
  // the old file stays as it was, and no temporary file is left behind.
  bool writeAtomic(const std::string& name, const Bytes& bytes, int* error = nullptr);
  // The full file-system path, or nothing when the name is refused.
  std::optional<std::string> resolve(const std::string& name) const;

private:
  std::string root_;
};

} // namespace platform
