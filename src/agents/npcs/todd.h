// todd: the sorcerer's servant; he turns to the hero and talks at once, and
// the stage restarts without him.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& toddKind();
