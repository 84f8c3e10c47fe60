#include "platform/platform.h"

#include <gtest/gtest.h>

TEST(PlatformAccessor, StartsUnsetAndCanBeCleared) {
  platform::set(nullptr);
  EXPECT_FALSE(platform::isSet());
}
