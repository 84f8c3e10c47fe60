/*
 * Each move test runs between SetUp, which installs recorders and a fresh driver, and TearDown,
 * which removes both. A test calls start first, since play steps the stage loaded there. What the
 * pieces do lands in the shared moves log, read back through lines and withoutIds.
 */
#include "moves_fixture.h"

#include "game.h"

#include <cctype>

void MovesTest::SetUp() {
  moves::log().clear();
  stage::extras() = {seams, seams, seams, seams, seams};
  driver = std::make_unique<support::StageDriver>(STAGE_FIXTURE_TREE);
}

void MovesTest::TearDown() {
  driver.reset();
  // The next test in this program builds its screens with whatever is left.
  stage::extras() = stage::defaults();
}

std::shared_ptr<GameScreen> MovesTest::start(const std::string& address, double dt) {
  driver->dt = dt;
  auto a = StageAddress::parse(address);
  EXPECT_TRUE(a) << address;
  if (!a) return nullptr;
  EXPECT_EQ(driver->load(*a, nullptr, moves::makers()), "");
  EXPECT_TRUE(driver->settle());
  // Cleared only after settling, so that a test reads its own move and nothing from loading.
  moves::log().clear();
  seamLog.clear();
  return driver->stage();
}

std::string MovesTest::play(Move move) {
  support::PlayOptions o;
  o.rest = 0;
  support::PlayResult r = driver->play({move}, o);
  return r.steps.empty() ? "none" : r.steps.front().result;
}

std::vector<std::string> MovesTest::lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : moves::log())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

std::string MovesTest::withoutIds(std::string line) {
  // The search resumes where an id was cut out, so several in one line all go: "a#3 b#12" becomes
  // "a b".
  for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at)) {
    size_t end = at + 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
      ++end;
    line.erase(at, end - at);
  }
  return line;
}
