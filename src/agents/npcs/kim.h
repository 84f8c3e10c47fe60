// kim: a Factory mechanic; she hops in place, then talks, and the stage
// restarts without her.
#pragma once

#include "agents/npcs/npc.h"

const NpcKindInfo& kimKind();
