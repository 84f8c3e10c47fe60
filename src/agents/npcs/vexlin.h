// vexlin, the antagonist: hidden until he appears in a flux beside the
// hero (or at once, for the boss fight's waves), and gone in a flux after
// his talk.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& vexlinKind();
