// Worker threads with one-reply channels. Workers get copies of what they
// need; the caller only polls, once a frame, and never waits.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

enum class ChannelStatus { Waiting, Replied, EndedWithoutReply };

// The caller's end of one worker. poll() never blocks; it hands the reply
// over once. Dropping the channel joins the worker's thread, so a running
// worker is waited for, never detached.
template <typename Reply> class Channel {
public:
  explicit Channel(std::function<std::optional<Reply>()> fn) : shared_(std::make_shared<Shared>()) {
    try {
      thread_ = std::thread([s = shared_, fn = std::move(fn)]() mutable {
        try {
          s->reply = fn();
        } catch (...) {
          s->reply.reset();
        }
        s->state.store(s->reply ? ChannelStatus::Replied : ChannelStatus::EndedWithoutReply,
                       std::memory_order_release);
      });
    } catch (...) {
      // No thread to be had: the channel simply never replies.
      shared_->state.store(ChannelStatus::EndedWithoutReply, std::memory_order_release);
    }
  }
  ~Channel() {
    if (thread_.joinable()) thread_.join();
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The reply, the first time it is asked for after the worker gave one.
  std::optional<Reply> poll() {
    if (taken_ || shared_->state.load(std::memory_order_acquire) != ChannelStatus::Replied)
      return std::nullopt;
    taken_ = true;
    return std::move(shared_->reply);
  }

  ChannelStatus status() const { return shared_->state.load(std::memory_order_acquire); }
  // The worker threw or returned no reply: the caller may drop the channel.
  bool endedWithoutReply() const { return status() == ChannelStatus::EndedWithoutReply; }
  // The worker has finished, with or without a reply.
  bool done() const { return status() != ChannelStatus::Waiting; }

private:
  struct Shared {
    std::atomic<ChannelStatus> state{ChannelStatus::Waiting};
    std::optional<Reply> reply;
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool taken_ = false;
};

// Runs fn on a thread of its own. fn returns its reply (or nothing); a worker
// that throws or returns nothing marks its channel "ended without reply".
// Call as spawnWorker<Reply>(lambda); a lambda may return Reply directly.
template <typename Reply>
std::unique_ptr<Channel<Reply>> spawnWorker(std::function<std::optional<Reply>()> fn) {
  return std::make_unique<Channel<Reply>>(std::move(fn));
}

} // namespace platform
