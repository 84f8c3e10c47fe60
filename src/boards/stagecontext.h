// What pieces may ask of the stage that owns their board. The stage screen
// implements it and hands it to its board; pieces reach it only through
// `board.stage()`, so a timer that fires while another screen is current
// still reaches the right stage, and a copied board reaches the copy's.
//
// Members come with the pieces that use them.
#pragma once

class StageContext {
public:
  virtual ~StageContext() = default;
};
