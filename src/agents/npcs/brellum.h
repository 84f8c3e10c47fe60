// brellum: a Warehouse porter; he hops in place, turns to the hero, talks,
// and the stage restarts without him.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& brellumKind();
