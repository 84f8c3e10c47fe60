// Worker threads with one-reply channels. Workers get copies of what they
// need; nothing is shared and nothing is locked by the caller.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace platform {

enum class ChannelStatus { Waiting, Replied, EndedWithoutReply };

template <typename Reply> class Channel;

// Runs fn on a thread of its own. fn returns its reply; a worker that throws
// or returns nothing marks its channel "ended without reply". Dropping the
// channel joins the thread.
template <typename Reply>
std::unique_ptr<Channel<Reply>> spawnWorker(std::function<std::optional<Reply>()> fn);

} // namespace platform
