// hero: a would-be champion; he hops in place, then talks, and the stage
// restarts without him.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& heroKind();
