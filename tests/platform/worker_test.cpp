#include "platform/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>

using platform::ChannelStatus;
using platform::spawnWorker;

namespace {

template <typename Channel> void waitUntilDone(Channel& c) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!c.done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(Worker, PollNeverWaitsAndHandsTheReplyOverOnce) {
  std::latch release(1);
  auto channel = spawnWorker<std::string>([&release] {
    release.wait();
    return std::string("viewer record");
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(channel->poll());
    EXPECT_EQ(channel->status(), ChannelStatus::Waiting);
  }
  release.count_down();
  waitUntilDone(*channel);
  EXPECT_EQ(channel->status(), ChannelStatus::Replied);
  EXPECT_EQ(channel->poll(), "viewer record");
  EXPECT_FALSE(channel->poll());
}

TEST(Worker, ThrowingOrSilentWorkersEndWithoutReply) {
  auto thrower = spawnWorker<int>([]() -> std::optional<int> { throw std::runtime_error("lookup failed"); });
  auto silent = spawnWorker<int>([]() -> std::optional<int> { return std::nullopt; });
  for (auto* c : {thrower.get(), silent.get()}) {
    waitUntilDone(*c);
    EXPECT_TRUE(c->endedWithoutReply());
    EXPECT_FALSE(c->poll());
  }
}

TEST(Worker, WorkerGetsItsOwnCopy) {
  std::string name = "streamer";
  auto channel = spawnWorker<std::string>([name] { return name + "!"; });
  name = "changed";
  waitUntilDone(*channel);
  EXPECT_EQ(channel->poll(), "streamer!");
}

TEST(Worker, DroppingTheChannelJoinsARunningWorker) {
  std::atomic<bool> finished{false};
  std::latch started(1);
  auto channel = spawnWorker<int>([&] {
    started.count_down();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    finished = true;
    return 1;
  });
  started.wait();
  EXPECT_FALSE(finished);
  channel.reset();
  EXPECT_TRUE(finished);
}
