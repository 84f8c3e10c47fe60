/*
 * Holds the credit pages in one list that is built on the first call and handed out by const
 * reference, valid until the program exits.
 */
#include "localization/credits.h"

namespace localization {

const std::vector<std::string>& englishCredits() {
  // Each comma ends a page, and \n breaks a line within it. A comma left out between two strings
  // would join them into one page without an error from the compiler.
  static const std::vector<std::string> pages = {
      "_Quorvath_",
      "_Made by_\nthe Quorvath team",
      "_Game Design_\nthe Quorvath team",
      "_Programming_\nthe Quorvath team",
      "_Pictures and Animation_\nthe Quorvath team",
      "_Music_\nthe Quorvath team",
      "_Sound Effects_\nthe Quorvath team",
      "_Stages and Puzzles_\nthe Quorvath team",
      "_Story and Texts_\nthe Quorvath team",
      "_Portuguese Text_\nthe Quorvath team",
      "_EnGRiSh Text_\nthe Quorvath team",
      "_Testing_\nthe Quorvath team\nand the friends who\nclimbed every floor",
      "_Made With_\nour own generators\nfor pictures, sounds,\nmusic, font and stages",
      "_Window and Input_\nSDL2",
      "_Drawing_\nOpenGL\nlibepoxy",
      "_Sound and Music_\nOpenAL Soft\nOgg Vorbis",
      "_Images_\nstb",
      "_Stage Maps_\nTiled\npugixml\nzlib",
      "_Twitch_\nlibcurl\nOpenSSL\nnlohmann-json",
      "_Thanks_\nto everyone who\nstreamed, watched\nand sent solutions",
      "_Thank You_\nfor climbing\nthe tower",
      "The curse is lifted.\n\n_The End_",
  };
  return pages;
}

} // namespace localization
