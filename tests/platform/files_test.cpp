#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::AssetTree;
using platform::Bytes;
using platform::SaveFolder;

namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

} // namespace

TEST(AssetTreeBase, EnvironmentVariableThenBuildDataFolder) {
  TempDir dir;
  {
    ScopedEnv env("QUORVATH_BASE", dir.path().c_str());
    EXPECT_EQ(AssetTree::defaultBase(), dir.path());
  }
  {
    ScopedEnv env("QUORVATH_BASE", nullptr);
    EXPECT_EQ(AssetTree::defaultBase(), QUORVATH_SOURCE_DIR);
  }
  {
    // A variable naming no folder is passed over, not trusted.
    ScopedEnv env("QUORVATH_BASE", (dir.path() + "/nowhere").c_str());
    EXPECT_EQ(AssetTree::defaultBase(), QUORVATH_SOURCE_DIR);
  }
}

TEST(AssetTreePaths, RefusesPathsThatLeaveTheTree) {
  TempDir outer;
  ::mkdir((outer / "base").c_str(), 0700);
  ::mkdir((outer / "base/assets").c_str(), 0700);
  ::mkdir((outer / "base/assets/x").c_str(), 0700);
  writeFile(outer / "base/assets/a.png", "png");
  writeFile(outer / "x", "outside");
  AssetTree tree(outer / "base");

  for (const char* refused : {"../x", "/etc/passwd", "assets/../../x", "assets/x/../../../x", ".."}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(tree.resolve(refused));
    EXPECT_FALSE(tree.exists(refused));
    EXPECT_FALSE(tree.readBytes(refused));
    EXPECT_TRUE(tree.list(refused).empty());
  }
  EXPECT_FALSE(tree.readText(std::string("assets/a.png\0/../../x", 21)));

  for (const char* allowed : {"assets/a.png", "assets/./a.png", "assets/x/../a.png", "./assets//a.png"}) {
    SCOPED_TRACE(allowed);
    EXPECT_EQ(tree.readText(allowed), "png");
    EXPECT_TRUE(tree.exists(allowed));
    EXPECT_FALSE(tree.isFolder(allowed));
  }
  EXPECT_TRUE(tree.isFolder("assets/x"));
  EXPECT_TRUE(tree.isFolder(""));
  EXPECT_FALSE(tree.readBytes("assets/x")); // a folder is not a file
  EXPECT_FALSE(tree.readBytes("assets/missing.png"));
}

TEST(AssetTreePaths, ListingsComeSorted) {
  TempDir dir;
  for (const char* name : {"world3", "world1", "World2", "a.txt", "world10"})
    writeFile(dir / name, name);
  AssetTree tree(dir.path());
  EXPECT_EQ(tree.list(""), (std::vector<std::string>{"World2", "a.txt", "world1", "world10", "world3"}));
  EXPECT_TRUE(tree.list("a.txt").empty());
  EXPECT_TRUE(tree.list("missing").empty());
}

TEST(SaveFolderFiles, WritesReadsListsAndMakesFolders) {
  TempDir dir;
  SaveFolder save(dir.path());
  EXPECT_FALSE(save.exists("slot.data"));
  ASSERT_TRUE(save.writeAtomic("slot.data", bytesOf("one")));
  ASSERT_TRUE(save.writeAtomic("slot.data", bytesOf("two, longer")));
  EXPECT_EQ(save.readBytes("slot.data"), bytesOf("two, longer"));
  ASSERT_TRUE(save.writeAtomic("slot.data", {}));
  EXPECT_EQ(save.readBytes("slot.data"), Bytes{});
  EXPECT_TRUE(save.makeFolder("quorvath"));
  EXPECT_TRUE(save.makeFolder("quorvath")); // already there
  EXPECT_EQ(save.list(), (std::vector<std::string>{"quorvath", "slot.data"}));
  EXPECT_TRUE(save.list("quorvath").empty());

  for (const char* refused : {"../slot.data", "/tmp/slot.data", "quorvath/../../x", "", "."}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(save.writeAtomic(refused, bytesOf("x")));
    EXPECT_FALSE(save.readBytes(refused));
  }
  EXPECT_FALSE(SaveFolder("").writeAtomic("slot.data", bytesOf("x")));
  EXPECT_FALSE(SaveFolder("").exists(""));
}

TEST(SaveFolderFiles, DefaultRootFollowsXdgDataHome) {
  TempDir dir;
  ScopedEnv env("XDG_DATA_HOME", dir.path().c_str());
  SaveFolder save;
  EXPECT_EQ(save.root(), dir.path() + "/quorvath/");
  EXPECT_TRUE(save.writeAtomic("slot.data", bytesOf("x")));
}

TEST(SaveFolderFiles, ARootThatCannotBeMadeIsStillNamed) {
  TempDir dir;
  writeFile(dir / "file", "plain");
  ScopedEnv env("XDG_DATA_HOME", (dir / "file").c_str());
  SaveFolder save;
  EXPECT_EQ(save.root(), dir / "file/quorvath/");
  int error = 0;
  EXPECT_FALSE(save.readBytes("slot.data", &error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_FALSE(save.makeRoot(&error));
  EXPECT_EQ(error, ENOTDIR);
}

TEST(AtomicWrite, FileIsOwnerOnlyWhateverTheUmask) {
  for (mode_t mask : {0000, 0022, 0077, 0277}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    SaveFolder save(dir.path());
    mode_t old = ::umask(mask);
    bool ok = save.writeAtomic("slot.data", bytesOf("secret"));
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st;
    ASSERT_EQ(::stat((dir / "slot.data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

namespace {

// Runs fn in a child process and returns its exit status (-1 when killed).
template <typename Fn> int inChild(Fn fn) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AtomicWrite, FailuresLeaveTheOldFileAndNoTemporary) {
  const Bytes oldBytes = bytesOf("old contents");
  const Bytes newBytes(200000, 'n');

  {
    SCOPED_TRACE("file size limit below the new size");
    TempDir dir;
    SaveFolder save(dir.path());
    ASSERT_TRUE(save.writeAtomic("slot.data", oldBytes));
    int result = inChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{100000, 100000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return save.writeAtomic("slot.data", newBytes) ? 1 : 0;
    });
    EXPECT_EQ(result, 0) << "the write must report failure";
    EXPECT_EQ(save.readBytes("slot.data"), oldBytes);
    EXPECT_EQ(save.list(), std::vector<std::string>{"slot.data"});
  }
  {
    SCOPED_TRACE("a folder in the file's place");
    TempDir dir;
    SaveFolder save(dir.path());
    ASSERT_TRUE(save.makeFolder("slot.data"));
    writeFile(dir / "slot.data/inside", "kept");
    EXPECT_FALSE(save.writeAtomic("slot.data", newBytes));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "slot.data"));
    EXPECT_EQ(save.list(), std::vector<std::string>{"slot.data"});
    EXPECT_EQ(save.list("slot.data"), std::vector<std::string>{"inside"});
  }
  {
    SCOPED_TRACE("a root below a regular file");
    TempDir dir;
    writeFile(dir / "file", "plain");
    SaveFolder save(dir / "file/save");
    EXPECT_FALSE(save.writeAtomic("slot.data", newBytes));
    EXPECT_FALSE(save.makeFolder("quorvath"));
    EXPECT_EQ(SaveFolder(dir.path()).list(), std::vector<std::string>{"file"});
  }
}

TEST(AtomicWrite, KilledWriterLeavesOneWholeVersion) {
  TempDir dir;
  SaveFolder save(dir.path());
  const Bytes a(300000, 'a');
  const Bytes b(170000, 'b');
  ASSERT_TRUE(save.writeAtomic("slot.data", a));

  std::mt19937 rng(20261227);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int kills = 0;
  while (std::chrono::steady_clock::now() < until) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i)
        save.writeAtomic("slot.data", i % 2 ? a : b);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ++kills;
    auto got = save.readBytes("slot.data");
    ASSERT_TRUE(got) << "after kill " << kills;
    ASSERT_TRUE(*got == a || *got == b) << "after kill " << kills << ": " << got->size() << " bytes";
  }
  EXPECT_GT(kills, 10);
}
