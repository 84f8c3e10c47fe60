// jess: she hops, turns to the hero and talks; at the end she joins the
// stage as its second playable hero, and the HUD becomes the two-hero one.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& jessKind();
