// The widget fixture with the sound registry over the recording null audio,
// for the widgets that answer the player.
#pragma once

#include "platform/headless/null_audio.h"
#include "random.h"
#include "widget_fixture.h"

#include <memory>
#include <string>
#include <vector>

class InteractiveTest : public WidgetTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The names of the sounds played since the last forgetSounds().
  std::vector<std::string> sounds() const;
  void forgetSounds() { audio->clearCalls(); }

  std::shared_ptr<platform::audio::NullAudio> audio;
  Random random;
};

// A touch record at a window position.
TouchRecord at(double x, double y, int64_t id = 1);
