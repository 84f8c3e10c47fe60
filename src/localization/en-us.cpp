/*
 * Fills the English string table in code and shares one instance of it. build sets the table
 * section by section, and enUs runs it once and keeps the result. The accessors of LocaleTables
 * then look entries up by key or hand out whole lists, so the keys here must match the ones
 * callers ask for.
 */
#include "localization/en-us.h"

#include "localization/credits.h"

namespace localization {

namespace {

// In t.texts, "solution_statusbar_text" needs its entry, as STR would otherwise show the key
// itself; "light" maps to itself and reads the same with or without one. Both conversations hold
// their lines directly, not in levels, so getConversation finds them by name alone and gives null
// when an index is passed. An action takes a place in the list like a line does: in hero_greeting
// jumpnpc is entry 2, which makes "One step, two steps" entry 6.
StringTable build() {
  StringTable t;
  // English needs no plain keys: the key is the text.
  t.texts = {
      {"solution_statusbar_text", "Replaying the moves of XYZ"},
      {"light", "light"},
  };

  // Keys read world, floor, stage: "5-3-6" is the sixth stage on the third floor of world 5.
  // getStageName looks up what stageAddress builds, so a key in another form would never be found
  // and its stage would show "?". Floors have 9 stages here, except 1-1 with 8 and 5-3 with 6, so
  // a stage added to the game needs a line here too.
  t.stagenames = {
      // Dungeon A: one lesson a stage.
      {"1-1-1", "First Steps"},
      {"1-1-2", "Glimmer"},
      {"1-1-3", "Heavy Pottery"},
      {"1-1-4", "Hold the Gate"},
      {"1-1-5", "The Lever Room"},
      {"1-1-6", "Mind the Floor"},
      {"1-1-7", "Lock and Key"},
      {"1-1-8", "The Way Down"},
      // Dungeon B
      {"1-2-1", "Damp Stones"},
      {"1-2-2", "Rusty Chains"},
      {"1-2-3", "Torchlight"},
      {"1-2-4", "The Long Cell"},
      {"1-2-5", "Dripping Walls"},
      {"1-2-6", "Iron Bars"},
      {"1-2-7", "Guard Walk"},
      {"1-2-8", "The Deep Cells"},
      {"1-2-9", "Jailbreak"},
      // Factory A
      {"2-1-1", "Clocking In"},
      {"2-1-2", "Conveyor Hum"},
      {"2-1-3", "Cogs and Teeth"},
      {"2-1-4", "Steam Vents"},
      {"2-1-5", "The Boiler"},
      {"2-1-6", "Assembly Line"},
      {"2-1-7", "Overtime"},
      {"2-1-8", "Piston Row"},
      {"2-1-9", "The Furnace Gate"},
      // Factory B
      {"2-2-1", "Grease and Grime"},
      {"2-2-2", "Gearbox"},
      {"2-2-3", "Hot Metal"},
      {"2-2-4", "Belt Junction"},
      {"2-2-5", "Pressure Valve"},
      {"2-2-6", "The Foundry"},
      {"2-2-7", "Smokestack"},
      {"2-2-8", "Night Shift"},
      {"2-2-9", "Meltdown"},
      // Warehouse A
      {"3-1-1", "Loading Bay"},
      {"3-1-2", "Stacked Crates"},
      {"3-1-3", "Dusty Aisles"},
      {"3-1-4", "Top Shelf"},
      {"3-1-5", "Packing Tape"},
      {"3-1-6", "Inventory"},
      {"3-1-7", "Forklift Lane"},
      {"3-1-8", "Lost Parcels"},
      {"3-1-9", "The Back Room"},
      // Warehouse B
      {"3-2-1", "Cardboard Maze"},
      {"3-2-2", "Heavy Freight"},
      {"3-2-3", "Dust Sheets"},
      {"3-2-4", "Pallet Towers"},
      {"3-2-5", "Shipping Labels"},
      {"3-2-6", "Cold Storage"},
      {"3-2-7", "Overstock"},
      {"3-2-8", "The Sorting Hall"},
      {"3-2-9", "Last Delivery"},
      // Library A
      {"4-1-1", "Quiet, Please"},
      {"4-1-2", "Ink Stains"},
      {"4-1-3", "Candle Wax"},
      {"4-1-4", "Dusty Tomes"},
      {"4-1-5", "The Reading Room"},
      {"4-1-6", "Rolled Scrolls"},
      {"4-1-7", "Overdue"},
      {"4-1-8", "Marginalia"},
      {"4-1-9", "The Locked Shelf"},
      // Library B
      {"4-2-1", "Bookworms"},
      {"4-2-2", "Quill and Pen"},
      {"4-2-3", "Whispering Stacks"},
      {"4-2-4", "Index Cards"},
      {"4-2-5", "Burning Wick"},
      {"4-2-6", "The Map Room"},
      {"4-2-7", "Forbidden Chapter"},
      {"4-2-8", "Last Page"},
      {"4-2-9", "The Archive Vault"},
      // Chambers A
      {"5-1-1", "Velvet Hall"},
      {"5-1-2", "Twin Reflections"},
      {"5-1-3", "Gilded Frames"},
      {"5-1-4", "The Guest Wing"},
      {"5-1-5", "Chandelier"},
      {"5-1-6", "Hall of Echoes"},
      {"5-1-7", "Crimson Drapes"},
      {"5-1-8", "The Parlour"},
      {"5-1-9", "Silver Doors"},
      // Chambers B
      {"5-2-1", "The Long Gallery"},
      {"5-2-2", "Portrait Eyes"},
      {"5-2-3", "Mirror Maze"},
      {"5-2-4", "Velvet Rope"},
      {"5-2-5", "Study of Spells"},
      {"5-2-6", "Hall of Mirrors"},
      {"5-2-7", "Vexlin's Wardrobe"},
      {"5-2-8", "Antechamber"},
      {"5-2-9", "The Sealed Door"},
      // Chambers C: the top of the tower.
      {"5-3-1", "The Spiral Stair"},
      {"5-3-2", "Hat Rack"},
      {"5-3-3", "The Throne Hall"},
      {"5-3-4", "Storm Window"},
      {"5-3-5", "The Last Door"},
      {"5-3-6", "Vexlin at Last"},
  };

  // Neighbouring string literals join into one entry, and only a comma ends it: the first entry is
  // made of three literals, the second of two. The space at the end of a literal keeps the words
  // apart across the join. The list has five entries, in the order they are stored.
  t.intro = {
      "Tim was a hatter's apprentice. He lived at the foot of a tower of five worlds and made the finest "
      "hats "
      "in the valley.",
      "On a stormy night the sorcerer _Vexlin_ stole Tim's magic hat, took it to the top and cursed him: "
      "every step costs a bit of his life.",
      "Gems give life back. Jars, levers, gates and trapdoors stand in the way. Think before each step!",
      "The Dungeon, the Factory, the Warehouse, the Library and the Chambers lie between Tim and his hat.",
      "So up you go, Tim. The hat is waiting. #sClimb!#s",
  };

  // getTwitchMessages hands this list out whole and in this order. The first entry ends in a colon
  // and a space, unlike the others, so trimming it would change the text.
  t.twitchmessages = {
      "Attempts on this stage: ",
      "Move in chat with w, a, s and d",
      "A line starting with §_§ uses u, d, l and r",
      "Monsters move after every step",
      "Type c to switch heroes",
      "Too dark? Type light in chat",
      "Every step costs life. Gems give it back",
      "The streamer may pick a viewer's moves",
  };

  // The panning tutorial and the checkpoint flag's, on desktops and on phones.
  // A talk ends by starting the stage over; lines 6 to 13 of the old hero's
  // are sung, to his chord.
  t.conversations = {
      {"hero_greeting",
       ConversationLines{
           "Well now! Somebody new on the stairs.",
           ConversationAction::jumpnpc,
           "I'm a hero too. Old, and never got past this floor.",
           "The dead walk down here. Slow, but they walk.",
           "I made up a little song about them. Listen.",
           "One step, two steps, the dead one stands still,",
           "three steps, it shuffles, as dead ones will.",
           "Its arms go up when the next step is near:",
           "so don't end that step with your nose in its ear.",
           "Beside it is danger, above or below,",
           "but a corner is safe, as the old heroes know.",
           "Count up to three, lad, count up to three,",
           "or stay down here forever, like me.",
           "Off you go. I'll set the room back for you.",
       }},
      {"kim_ring",
       ConversationLines{
           "Watch your step, new hire! I'm Kim, the line engineer.",
           "I keep these portals running. Three of them, one ring.",
           ConversationAction::jumpnpc,
           "Each sends you on to the next, and the last to the first.",
           "Next means column by column, starting from the left,",
           "and top to bottom in each column. Not the way you read!",
           "A portal only sends when the next pad is clear.",
           "So a jar on a pad shuts off the portal before it.",
           "The line only runs forward: finish up before you ride.",
           "Right, back to work. I'll reset the floor for you.",
       }},
  };

  // "pan" is looked up by name, while "2-1-3" is a stage address and is found by the overload that
  // takes world, floor and stage. The ranges in a record follow on from one another and end at the
  // number given before the list: 1-4, 5-6, 7-8 for 8. The last line of "pan" has a plain 1 and
  // empty braces instead of a range and a fraction.
  t.tutorials = {
      {"pan", tutorial("Looking Around", 8,
                       {{"Drag the board with the pointer to see the rest of the stage.", "1-4", 0.4},
                        {"The right stick moves the view as well.", "5-6", 0.5},
                        {"Press - to zoom out and = to zoom back in.", "7-8", 0.8},
                        {"Press tab to bring the view back to Tim.", 1, {}}})},
      {"2-1-3", tutorial("The Checkpoint Flag", 8,
                         {{"Press f to plant the flag where Tim stands.", "1-3", 0.6},
                          {"After a fall, the retry starts again from the flag.", "4-6", 0.6},
                          {"Press f on the flag to pick it up again.", "7-8", 0.6}})},
  };

  // Has the same keys as t.tutorials, because getTutorialLines reads just one of the two tables: a
  // key present in only one would give null on the other kind of device. The wording differs with
  // the controls, and so may the number of lines: "pan" has two here, with the ranges 1-4 and 5-8,
  // against four above.
  t.tutorialsmobile = {
      {"pan", tutorial("Looking Around", 8,
                       {{"Drag a finger across the board to see the rest of the stage.", "1-4", 0.4},
                        {"Tap Tim to bring the view back to him.", "5-8", 0.5}})},
      {"2-1-3", tutorial("The Checkpoint Flag", 8,
                         {{"Hold Tim for half a second to plant the flag.", "1-3", 0.6},
                          {"After a fall, the retry starts again from the flag.", "4-6", 0.6},
                          {"Hold Tim on the flag to pick it up again.", "7-8", 0.6}})},
  };

  // Copies the shared pages into this table, so the table owns its credits like its other lists.
  t.credits = englishCredits();
  return t;
}

} // namespace

const StringTable& enUs() {
  // Built on the first call and kept until the program exits, so the pointer that LocaleTables
  // stores stays good. Being local to the function, it is ready even when the global Locale is
  // constructed before main, whatever the order in which the source files are initialised.
  static const StringTable table = build();
  return table;
}

} // namespace localization
