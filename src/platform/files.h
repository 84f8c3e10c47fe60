// Files: the read-only asset tree and the per-user save folder.
// Paths use "/". A path that is absolute or climbs out of its root is
// treated as not found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;

class AssetTree {
public:
  // Base: QUORVATH_BASE when set, else the build's or install's data folder,
  // else the current folder.
  AssetTree();
  explicit AssetTree(std::string base);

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
  // Root: SDL's pref path for the identity "quorvath".
  SaveFolder();
  explicit SaveFolder(std::string root);

  const std::string& root() const { return root_; }
  bool exists(const std::string& name) const;
  std::optional<Bytes> readBytes(const std::string& name) const;
  bool makeFolder(const std::string& name);
  std::vector<std::string> list(const std::string& name = "") const;
  // Temporary file, fsync, rename over, fsync the folder; 0600. On failure
  // the old file stays as it was and no temporary file is left.
  bool writeAtomic(const std::string& name, const Bytes& bytes);

private:
  std::string root_;
};

} // namespace platform
