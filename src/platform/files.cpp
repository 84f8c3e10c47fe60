#include "platform/files.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string join(const std::string& root, const std::string& rel) {
  if (rel.empty()) return root;
  if (!root.empty() && root.back() == '/') return root + rel;
  return root + "/" + rel;
}

void setError(int* error, int code) {
  if (error) *error = code;
}

std::optional<Bytes> readWhole(const std::string& p, int* error = nullptr) {
  // Only a plain file is opened: a FIFO in the file's place would block the open.
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    setError(error, errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return std::nullopt;
  }
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    setError(error, errno);
    return std::nullopt;
  }
  Bytes out;
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setError(error, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::vector<std::string> listFolder(const std::string& p) {
  std::vector<std::string> names;
  DIR* d = ::opendir(p.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool writeAll(int fd, const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

} // namespace

std::optional<std::string> normalisePath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  if (!path.empty() && path.front() == '/') return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// ---- AssetTree ----

AssetTree::AssetTree() : base_(defaultBase()) {}
AssetTree::AssetTree(std::string base) : base_(std::move(base)) {}

std::string AssetTree::defaultBase() {
  if (const char* env = std::getenv("QUORVATH_BASE"); env && isDir(env)) return env;
  if (char* exe = SDL_GetBasePath()) {
    std::string installed = std::string(exe) + "../share/quorvath";
    SDL_free(exe);
    if (isDir(installed)) return installed;
  }
#ifdef QUORVATH_DATA_DIR
  if (isDir(QUORVATH_DATA_DIR)) return QUORVATH_DATA_DIR;
#endif
  return ".";
}

std::optional<std::string> AssetTree::resolve(const std::string& path) const {
  auto rel = normalisePath(path);
  if (!rel) return std::nullopt;
  return join(base_, *rel);
}

bool AssetTree::exists(const std::string& path) const {
  auto p = resolve(path);
  struct stat st;
  return p && ::stat(p->c_str(), &st) == 0;
}

bool AssetTree::isFolder(const std::string& path) const {
  auto p = resolve(path);
  return p && isDir(*p);
}

std::vector<std::string> AssetTree::list(const std::string& path) const {
  auto p = resolve(path);
  if (!p) return {};
  return listFolder(*p);
}

std::optional<Bytes> AssetTree::readBytes(const std::string& path) const {
  auto p = resolve(path);
  if (!p) return std::nullopt;
  return readWhole(*p);
}

std::optional<std::string> AssetTree::readText(const std::string& path) const {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// ---- SaveFolder ----

SaveFolder::SaveFolder() {
  if (char* pref = SDL_GetPrefPath(nullptr, "quorvath")) {
    root_ = pref;
    SDL_free(pref);
    return;
  }
  // SDL's own rule on Linux, so a folder it failed to make is still named.
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data && *data)
    root_ = join(data, "quorvath/");
  else if (home && *home)
    root_ = join(home, ".local/share/quorvath/");
}

SaveFolder::SaveFolder(std::string root) : root_(std::move(root)) {}

std::optional<std::string> SaveFolder::resolve(const std::string& name) const {
  if (root_.empty()) return std::nullopt;
  auto rel = normalisePath(name);
  if (!rel) return std::nullopt;
  return join(root_, *rel);
}

bool SaveFolder::exists(const std::string& name) const {
  auto p = resolve(name);
  struct stat st;
  return p && ::stat(p->c_str(), &st) == 0;
}

std::optional<Bytes> SaveFolder::readBytes(const std::string& name, int* error) const {
  auto p = resolve(name);
  if (!p) {
    setError(error, EINVAL);
    return std::nullopt;
  }
  return readWhole(*p, error);
}

bool SaveFolder::makeFolder(const std::string& name, int* error) {
  auto p = resolve(name);
  if (!p) {
    setError(error, EINVAL);
    return false;
  }
  if (::mkdir(p->c_str(), 0700) == 0) return true;
  int code = errno;
  if (code == EEXIST && isDir(*p)) return true;
  setError(error, code);
  return false;
}

bool SaveFolder::makeRoot(int* error) {
  if (root_.empty()) {
    setError(error, EINVAL);
    return false;
  }
  for (size_t slash = root_.find('/', 1);; slash = root_.find('/', slash + 1)) {
    const std::string part = root_.substr(0, slash);
    if (!isDir(part) && ::mkdir(part.c_str(), 0700) != 0) {
      // Something that is not a folder stands where one must go.
      setError(error, errno == EEXIST ? ENOTDIR : errno);
      return false;
    }
    if (slash == std::string::npos || slash + 1 == root_.size()) return true;
  }
}

std::vector<std::string> SaveFolder::list(const std::string& name) const {
  auto p = resolve(name);
  if (!p) return {};
  return listFolder(*p);
}

bool SaveFolder::writeAtomic(const std::string& name, const Bytes& bytes, int* error) {
  auto rel = normalisePath(name);
  if (!rel || rel->empty() || root_.empty()) {
    setError(error, EINVAL);
    return false;
  }
  const std::string target = join(root_, *rel);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string tmp = folder + "/." + leaf + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    setError(error, errno);
    return false;
  }
  // mkstemp asks for 0600 but the umask may take more away.
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int code = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    setError(error, code);
    return false;
  }
  // The rename is durable only once the folder itself is on disk.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    setError(error, errno);
    return false;
  }
  ok = ::fsync(dfd) == 0;
  if (!ok) setError(error, errno);
  ::close(dfd);
  return ok;
}

} // namespace platform
