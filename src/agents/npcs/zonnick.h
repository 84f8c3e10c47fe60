// zonnick: a small winged Library scholar hovering over his shadow; he talks
// at once, the hero keeps its facing, and the stage restarts without him.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& zonnickKind();
