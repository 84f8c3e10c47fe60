// What a stage asks of the screen of its floor when it hands over.
#pragma once

#include "screen.h"

class FloorScreen : public Screen {
public:
  // The stage was won: it is marked played and its neighbours unlock,
  // animated unless told not to.
  virtual void onStageCompleted(int stageIndex, bool dontAnimate) = 0;
  // Whether the floor is now complete, and what follows from that.
  virtual void checkCompletion() = 0;
};
