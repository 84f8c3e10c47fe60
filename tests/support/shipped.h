// The stage maps the game ships, found in the asset tree.
#pragma once

#include "screens/gamescreen/stageaddress.h"

#include <string>
#include <vector>

struct ShippedStage {
  StageAddress address;
  // A "_complete" map, built once the stage was won.
  bool played = false;
  // assets/worlds/W/F/mapN[_complete].tmx
  std::string path;
  // "1-1-3" or "1-1-3 played", for test traces.
  std::string name() const { return address.text() + (played ? " played" : ""); }
};

// Every shipped map, in address order, each plain map before its variant.
std::vector<ShippedStage> shippedStages();
