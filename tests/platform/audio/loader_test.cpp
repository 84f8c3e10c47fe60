#include "platform/headless/null_audio.h"
#include "support/ogg_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace platform::audio;

namespace {

struct LoaderCase {
  const char* name;
  std::vector<std::string> queue;
  // Drop the loader inside the onLoaded of this item (1-based); 0 never.
  int dropInside;
  bool pollThroughAudio;
  std::vector<std::string> expected;
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class LoaderTest : public ::testing::TestWithParam<LoaderCase> {
protected:
  void SetUp() override {
    // The first theme is the longest, so a worker that finishes out of order
    // would show.
    folder.write("worlds/1/theme.ogg", oggfixture::encodeSine({.frequency = 330, .seconds = 4}));
    folder.write("worlds/2/theme.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.2}));
    folder.write("worlds/3/theme.ogg",
                 oggfixture::encodeSine({.frequency = 550, .seconds = 0.3, .channels = 2}));
  }

  oggfixture::TempFolder folder;
  NullAudio audio{folder.reader()};
};

TEST_P(LoaderTest, HandsOverInQueueOrderThenCompletesOnce) {
  const LoaderCase& c = GetParam();
  auto loader = std::make_unique<Loader>(audio);
  std::vector<std::string> events;
  int item = 0;
  for (const auto& path : c.queue) {
    const int index = ++item;
    loader->queue(path, [&, index, path](std::shared_ptr<Sound> sound) {
      events.push_back(path + (sound ? " sound " : " none ") + std::to_string(loader->loaded()) + "/" +
                       std::to_string(loader->queued()) + " " + std::to_string(loader->percent()) + "%");
      if (sound) {
        EXPECT_EQ(sound->mode(), Mode::Streamed);
      }
      if (index == c.dropInside) loader.reset();
    });
  }
  EXPECT_EQ(loader->percent(), 0);
  loader->start([&] {
    events.push_back("complete " + std::to_string(loader->loaded()) + "/" + std::to_string(loader->queued()) +
                     " " + std::to_string(loader->percent()) + "%");
  });

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!loader) break;
    if (!events.empty() && events.back().starts_with("complete")) break;
    if (c.pollThroughAudio) {
      audio.update(1.0 / 60);
    } else {
      loader->poll();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Nothing more arrives after completion or after the loader is gone.
  for (int i = 0; i < 5; ++i) {
    audio.update(1.0 / 60);
    if (loader) loader->poll();
  }
  EXPECT_EQ(events, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderTest,
    ::testing::Values(LoaderCase{"ThreeThemesInOrder",
                                 {"worlds/1/theme.ogg", "worlds/2/theme.ogg", "worlds/3/theme.ogg"},
                                 0,
                                 false,
                                 {"worlds/1/theme.ogg sound 1/3 33%", "worlds/2/theme.ogg sound 2/3 66%",
                                  "worlds/3/theme.ogg sound 3/3 100%", "complete 3/3 100%"}},
                      LoaderCase{"PolledByTheAudioUpdate",
                                 {"worlds/2/theme.ogg", "worlds/1/theme.ogg"},
                                 0,
                                 true,
                                 {"worlds/2/theme.ogg sound 1/2 50%", "worlds/1/theme.ogg sound 2/2 100%",
                                  "complete 2/2 100%"}},
                      LoaderCase{"NothingQueuedCompletesAtTheFirstPoll", {}, 0, false, {"complete 0/0 0%"}},
                      LoaderCase{"MissingFileCountsAsLoadedWithNoSound",
                                 {"worlds/1/theme.ogg", "worlds/9/theme.ogg", "worlds/3/theme.ogg"},
                                 0,
                                 false,
                                 {"worlds/1/theme.ogg sound 1/3 33%", "worlds/9/theme.ogg none 2/3 66%",
                                  "worlds/3/theme.ogg sound 3/3 100%", "complete 3/3 100%"}},
                      LoaderCase{"DroppedMidwayNeverCompletes",
                                 {"worlds/2/theme.ogg", "worlds/1/theme.ogg", "worlds/3/theme.ogg"},
                                 1,
                                 true,
                                 {"worlds/2/theme.ogg sound 1/3 33%"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoaderLifetime, DroppedBeforeAnyPollJoinsItsWorkersAndNeverCallsBack) {
  oggfixture::TempFolder folder;
  folder.write("a.ogg", oggfixture::encodeSine({.seconds = 3}));
  NullAudio audio{folder.reader()};
  bool called = false;
  {
    Loader loader(audio);
    for (int i = 0; i < 4; ++i)
      loader.queue("a.ogg", [&](std::shared_ptr<Sound>) { called = true; });
    loader.start([&] { called = true; });
  }
  for (int i = 0; i < 5; ++i)
    audio.update(1.0 / 60);
  EXPECT_FALSE(called);
  EXPECT_TRUE(audio.calls().empty()); // no sound was made for the dropped items
}

TEST(LoaderLifetime, NothingHappensBeforeStart) {
  oggfixture::TempFolder folder;
  folder.write("a.ogg", oggfixture::encodeSine({.seconds = 0.1}));
  NullAudio audio{folder.reader()};
  Loader loader(audio);
  int loaded = 0;
  loader.queue("a.ogg", [&](std::shared_ptr<Sound>) { ++loaded; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  loader.poll();
  audio.update(0.1);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(loader.loaded(), 0);
  EXPECT_EQ(loader.queued(), 1);
}

} // namespace
