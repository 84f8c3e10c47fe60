/*
 * Fills one StringTable with the EnGRiSh wording and hands it out by const reference. The first
 * call of engrishUs() runs build(), which sets the table section by section, and later calls
 * return the same object. Keys stay in plain English or as code ids, because lookups go by them;
 * the odd spelling belongs in the values alone. Conversations mix texts and actions such as
 * jumpnpc in one ordered list, so an action's place between two texts matters. The credits are the
 * one section not worded here: they come from englishCredits().
 */
#include "localization/engrish-us.h"

#include "localization/credits.h"

namespace localization {

namespace {

// Misspelt and cheerful, yet the player must still see at a glance which
// entry quits and which erases the save.
StringTable build() {
  // The sections start empty and are filled by the assignments below. A section left out would
  // still compile and simply stay an empty container.
  StringTable t;
  // A key has to match the English wording byte for byte, with its capitals, punctuation and line
  // breaks: "Streamer -vs.-\nViewers" is found only with the newline in it. The map keeps the
  // first of two equal keys and drops the second without a word, so search the list before adding
  // an entry. "% to unlock" begins with the percent sign because a number goes before it, as in
  // "100% 2 unlok".
  t.texts = {
      // Title
      {"Play", "Pley!"},
      {"Options", "Opshunz"},
      {"Quit", "Kwit"},
      // Options and erase data
      {"Audio", "Awdio"},
      {"Music & SFX", "Muzik & SFX"},
      {"SFX Only", "SFX Onli"},
      {"None", "Nun"},
      {"Language", "Langwij"},
      {"English", "Inglish"},
      {"Portuguese", "Portugeez"},
      {"EnGRiSh", "EnGRiSh"},
      {"Arrow Keys", "Arro Keez"},
      {"Game Pad", "Gaim Pad"},
      {"Vibration", "Vybrashun"},
      {"Enabled", "Yup On"},
      {"Disabled", "Nop Off"},
      {"Screen Mode", "Skreen Mowd"},
      {"Windowed", "Windoe"},
      {"Fullscreen", "Ful Skreen"},
      {"Twitch", "Twich"},
      {"ALL GOOD!", "ALL GUD!!"},
      {"Erase Game Data", "Eraze Gaim Data"},
      {"Back", "Bak"},
      {"Yes, erase all game data.", "Yez, ERAZE all mai data."},
      {"No!", "NOPE!!"},
      // Floor map, world overlay and loading
      {"Continue Playing", "Kontinyu Pleyin"},
      {"Leave to Main Menu", "Go Bak 2 Menyu"},
      {"Twitch Scoreboard", "Twich Skorbord"},
      {"Dungeon", "Dunjun"},
      {"Factory", "Faktori"},
      {"Warehouse", "Wearhaus"},
      {"Library", "Liberry"},
      {"Chambers", "Chaymberz"},
      {"Secret Floor", "Seekrit Flor"},
      {"Loading", "Loadeng..."},
      // Floor nodes
      {"Stairs", "Stairz"},
      {"Warp Door", "Warp Dor"},
      {"% to unlock", "% 2 unlok"},
      // Stage
      {"VICTORY!", "WINNAR!!"},
      {"Correction from", "Fixd bai"},
      {"New solution from", "Nu solushun frum"},
      {"lit up the room", "lited up teh rum"},
      // Twitch setup
      {"Twitch Setup", "Twich Setapp"},
      {"Enter your Twitch username to login", "Tipe ur Twich naym 2 log in"},
      {"Continue on web browser", "Kontinyu in teh browzer"},
      {"Waiting for token on the clipboard area", "Wayting 4 teh tokun on teh klipbord"},
      {"Login failed", "Login fayled"},
      {"Time out. Try again, please.", "Tiem owt. Try agen, plz."},
      {"Invalid Twitch username.", "Dat Twich naym iz rong."},
      {"Authentication failed. Invalid username and/or token.", "Auth fayled. Rong naym and/or tokun."},
      {"Try Again", "Try Agen"},
      {"Cancel", "Kansul"},
      {"Connected to channel", "Konekted 2 chanul"},
      {"Quorvath is connected to your Twitch Channel!", "Quorvath iz konekted 2 ur Twich Chanul!"},
      {"Login successful!", "Login suksess!!"},
      {"Logout", "Log Owt"},
      // Twitch overlay and scoreboard
      {"Twitch - Processing", "Twich - Thinkin"},
      {"Getting a solution from viewer", "Geting a solushun frum vewer"},
      {"The solution will be executed shortly", "Teh solushun wil run verry soon"},
      {"Streamer -vs.-\nViewers", "Streemer -vs.-\nVewerz"},
      {"Stage", "Staij"},
      {"Overall", "Totul"},

      {"solution_statusbar_text", "XYZ iz doin teh moovz!!"},
      {"light", "lite"},
  };

  // Keys read world, floor, stage: "2-1-3" is world 2, floor A, stage 3, here "Kogz an Teef". The
  // floor letters in the comments stand for the middle number, 1 for A up to 3 for C. Floor 1-1
  // has eight stages, 5-3 has six and the others nine, 95 names in all. A name has to fit
  // STAGE_NAME_WIDTH, 120 virtual pixels, on one line.
  t.stagenames = {
      // Dunjun A
      {"1-1-1", "Furst Stepz!"},
      {"1-1-2", "Glimmur"},
      {"1-1-3", "Hevvy Pottry"},
      {"1-1-4", "Hold Teh Gait"},
      {"1-1-5", "Teh Levur Rum"},
      {"1-1-6", "Mind Teh Flor"},
      {"1-1-7", "Lok an Kee"},
      {"1-1-8", "Teh Wai Doun"},
      // Dunjun B
      {"1-2-1", "Damp Stonez"},
      {"1-2-2", "Rustee Chaynz"},
      {"1-2-3", "Torchlite"},
      {"1-2-4", "Teh Long Sell"},
      {"1-2-5", "Dripy Wallz"},
      {"1-2-6", "Iron Barz!"},
      {"1-2-7", "Gard Wok"},
      {"1-2-8", "Teh Deep Sellz"},
      {"1-2-9", "Jaylbrake!!"},
      // Faktori A
      {"2-1-1", "Klokking In"},
      {"2-1-2", "Konveyur Hmmm"},
      {"2-1-3", "Kogz an Teef"},
      {"2-1-4", "Steem Ventz"},
      {"2-1-5", "Teh Boylur"},
      {"2-1-6", "Asembli Lyne"},
      {"2-1-7", "Ovurtym!"},
      {"2-1-8", "Pistun Roe"},
      {"2-1-9", "Teh Furnis Gait"},
      // Faktori B
      {"2-2-1", "Greese an Grym"},
      {"2-2-2", "Geerbox"},
      {"2-2-3", "Hawt Metul"},
      {"2-2-4", "Belt Junkshun"},
      {"2-2-5", "Presher Valv"},
      {"2-2-6", "Teh Fowndree"},
      {"2-2-7", "Smokstak"},
      {"2-2-8", "Nite Shiftt"},
      {"2-2-9", "Meltdoun!!"},
      // Wearhaus A
      {"3-1-1", "Lowding Bay"},
      {"3-1-2", "Stakd Kraits"},
      {"3-1-3", "Dusti Iles"},
      {"3-1-4", "Top Shelff"},
      {"3-1-5", "Paking Taip"},
      {"3-1-6", "Invintory"},
      {"3-1-7", "Forkleft Layn"},
      {"3-1-8", "Lost Parsulz"},
      {"3-1-9", "Teh Bak Rum"},
      // Wearhaus B
      {"3-2-1", "Kardbord Maiz"},
      {"3-2-2", "Hevvy Frayt"},
      {"3-2-3", "Dust Sheetz"},
      {"3-2-4", "Palit Towurz"},
      {"3-2-5", "Shiping Laybulz"},
      {"3-2-6", "Kold Storij"},
      {"3-2-7", "Ovurstok"},
      {"3-2-8", "Teh Sorteng Hol"},
      {"3-2-9", "Lasst Delivury"},
      // Liberry A
      {"4-1-1", "Kwiet, Plz"},
      {"4-1-2", "Ink Stainz"},
      {"4-1-3", "Kandul Wax"},
      {"4-1-4", "Dusti Toamz"},
      {"4-1-5", "Teh Reeding Rum"},
      {"4-1-6", "Roled Skrolz"},
      {"4-1-7", "Ovurdoo!"},
      {"4-1-8", "Margin Skribblz"},
      {"4-1-9", "Teh Lokd Shelff"},
      // Liberry B
      {"4-2-1", "Bukwormz"},
      {"4-2-2", "Kwil an Pen"},
      {"4-2-3", "Wisperin Stakz"},
      {"4-2-4", "Indeks Kardz"},
      {"4-2-5", "Burnin Wik"},
      {"4-2-6", "Teh Map Rum"},
      {"4-2-7", "Forbiddun Chaptur"},
      {"4-2-8", "Lasst Paij"},
      {"4-2-9", "Teh Arkyv Vawlt"},
      // Chaymberz A
      {"5-1-1", "Velvit Hol"},
      {"5-1-2", "Twin Reflekshunz"},
      {"5-1-3", "Gildid Fraymz"},
      {"5-1-4", "Teh Gest Wing"},
      {"5-1-5", "Shandeleer"},
      {"5-1-6", "Hol of Ekoz"},
      {"5-1-7", "Krimzun Drayps"},
      {"5-1-8", "Teh Parlur"},
      {"5-1-9", "Silvur Dorz"},
      // Chaymberz B
      {"5-2-1", "Teh Long Galuree"},
      {"5-2-2", "Portret Eyez"},
      {"5-2-3", "Mirrur Maiz"},
      {"5-2-4", "Velvit Roap"},
      {"5-2-5", "Studee of Spelz"},
      {"5-2-6", "Hol of Mirrurz"},
      {"5-2-7", "Vexlinz Wordrobe"},
      {"5-2-8", "Antichaymbur"},
      {"5-2-9", "Teh Seeld Dor"},
      // Chaymberz C
      {"5-3-1", "Teh Spirul Stare"},
      {"5-3-2", "Hat Rak"},
      {"5-3-3", "Teh Throan Hol"},
      {"5-3-4", "Storm Windoe"},
      {"5-3-5", "Teh Lasst Dor"},
      {"5-3-6", "VEXLIN, AT LAST!!"},
  };

  // Five pages, one per comma. Neighbouring literals without a comma join into one page, so the
  // first holds "hatz " and "evur." and needs the space before the closing quote. A comma put
  // there by mistake would make a sixth page. Marks such as _ and #f come in pairs around the
  // words they apply to; keep both ends when rewording. A page has room for INTRO_LINES, six lines
  // wrapped at 110.
  t.intro = {
      "Tim wuz a hattur's aprentis. He livd at teh fut of a towur of FIVE werldz an made teh bestest hatz "
      "evur.",
      "Won stormee nite teh sorsurur _Vexlin_ stoled Tim's majik hat, tookd it 2 teh top an CURSD him: evry "
      "step kosts a bit of lyfe!",
      "Gemz giv lyfe bak. Jarz, levurz, gaitz an trapdorz r in teh wai. Thinc befor evry step!!",
      "Teh Dunjun, teh Faktori, teh Wearhaus, teh Liberry an teh Chaymberz r between Tim an hiz hat.",
      "So up u go, Tim! Teh hat iz wayting. #fKLIMB!!#f",
  };

  // Letters the viewer types, such as w, a, s, d and c, stay as they are whatever the spelling
  // around them. The word "lite" is the value texts gives for "light", so change the two together.
  // The first message ends in a colon and a space, so that what follows it does not touch the
  // text.
  t.twitchmessages = {
      "Tryz on dis staij: ",
      "Moov in chat wif w, a, s an d",
      "Lyne startin wif §_§ uzes u, d, l an r",
      "Monstrz moov aftur evry step!",
      "Tipe c 2 swap heroez",
      "2 dark? Tipe lite in chat!!",
      "Evry step kosts lyfe. Gemz giv it bak",
      "Teh streemer kan pik a vewer's moovz",
  };

  // The panning tutorial and the checkpoint flag's, on desktops and on phones.
  t.conversations = {
      {"hero_greeting",
       ConversationLines{
           "Wel wel! A noob on teh stairz.",
           ConversationAction::jumpnpc,
           "Me iz hero 2. Old hero. Nevar got past dis flor.",
           "Ded guyz wok heer. Slo, but dey wok.",
           "Me maded a song bout dem. Lissen!!",
           "Wun step, 2 step, ded guy iz chillin,",
           "free step, he shufflz, he iz not willin.",
           "Armz go up wen teh nex step iz neer:",
           "dont stop dat step rite next 2 his eer.",
           "Beside him iz bad, up or doun iz bad 2,",
           "but teh cornr iz safe, old heroz no dis tru.",
           "Count 2 free, kid, count 2 free,",
           "or stai down heer 4evar liek me.",
           "Go on. Me fixez teh room 4 u.",
       }},
      {"kim_ring",
       ConversationLines{
           "Watch ur feetz, noob werker! Me iz Kim, teh line enjineer.",
           "Me keepz dese portalz goin. Free portalz, wun big ring!!",
           ConversationAction::jumpnpc,
           "Evry portal yeetz u 2 teh nex, an teh last 2 teh furst.",
           "Nex meenz colum by colum, startin frum teh left,",
           "an top 2 botum in evry colum. NOT liek u reedz!!",
           "Portal onli yeetz wen teh nex pad iz emptee.",
           "So a jar on a pad turnz off teh portal befor it. Sad portal.",
           "An teh line onli goez forwurd. Finish ur stuf b4 u ride!!",
           "K, bak 2 werk. Me resetz teh flor!",
       }},
  };

  // The 8 is the number of columns in the sprite sheet, and page ranges count from 1, so "7-8"
  // ends on the last column. The number after a range is the seconds for one frame: "1-4" at 0.4
  // takes 1.6 s for one pass. The last "pan" page shows column 1 alone, and its empty braces
  // select the panel's default time. A page's text has to fit three lines of 120.
  t.tutorials = {
      {"pan", tutorial("Lookin Arownd", 8,
                       {{"Dragz teh bord wif teh poyntur 2 see moar staij!", "1-4", 0.4},
                        {"Teh rite stik wigglz teh vew 2.", "5-6", 0.5},
                        {"Pres - 2 zoomz owt an = 2 zoomz bak in.", "7-8", 0.8},
                        {"Pres tab an teh vew runz bak 2 Tim.", 1, {}}})},
      {"2-1-3", tutorial("Teh Flag Thingy", 8,
                         {{"Pres f 2 stik teh flag wer Tim iz.", "1-3", 0.6},
                          {"U fallz? Retri an u start at teh flag!", "4-6", 0.6},
                          {"Pres f on teh flag 2 grab it bak.", "7-8", 0.6}})},
  };

  // Same ids as in tutorials, worded for touch instead of keys and pointer. "pan" needs two pages
  // here, not four, so its second range widens to "5-8" to take in the rest of the eight columns:
  // four frames at 0.5, 2 s a pass.
  t.tutorialsmobile = {
      {"pan", tutorial("Lookin Arownd", 8,
                       {{"Dragz ur fingur on teh bord 2 see moar staij!", "1-4", 0.4},
                        {"Tap Tim an teh vew runz bak 2 him.", "5-8", 0.5}})},
      {"2-1-3", tutorial("Teh Flag Thingy", 8,
                         {{"Hold Tim haf a sekund 2 stik teh flag.", "1-3", 0.6},
                          {"U fallz? Retri an u start at teh flag!", "4-6", 0.6},
                          {"Hold Tim on teh flag 2 grab it bak.", "7-8", 0.6}})},
  };

  // The table keeps its own vector of these pages, set once while it is built. Wording changes to
  // them belong with englishCredits().
  t.credits = englishCredits();
  // Returning the local by name lets the compiler build it in place or move it, so the maps are
  // not copied.
  return t;
}

} // namespace

const StringTable& engrishUs() {
  // The language runs this initialisation once, even when several threads make the first call
  // together: the others wait until build() has finished.
  static const StringTable table = build();
  return table;
}

} // namespace localization
