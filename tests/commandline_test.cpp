/*
 * Runs the command-line parser over short argument lists and compares the options it found, then
 * checks the help and version texts. The parses go through one helper that puts a program name in
 * front, so a case lists just the words after it. The option table is a parameter, which lets the
 * cases about values bring a table of their own.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

CommandLine read(std::vector<const char*> args, std::span<const CommandOption> options = COMMAND_OPTIONS) {
  // args is a copy, so the insert leaves the caller's list alone and the trace of a case shows its
  // own words. One word such as --help reaches the parser as an argc of 2.
  args.insert(args.begin(), "quorvath");
  return readCommandLine(int(args.size()), args.data(), options);
}

TEST(CommandLine, KnowsItsOptionsAndIgnoresEverythingElse) {
  struct Case {
    std::vector<const char*> args;
    std::map<std::string, std::string, std::less<>> given;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--help"}, {{"--help", ""}}},
      {{"--version"}, {{"--version", ""}}},
      {{"-debug"}, {}},
      {{"--bogus", "x", "-h", "help"}, {}},
      {{"stray", "--version", "-debug"}, {{"--version", ""}}},
      {{"--help", "--version"}, {{"--help", ""}, {"--version", ""}}},
      // A flag given a value is not that flag.
      {{"--help=yes"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(read(c.args).given, c.given);
  }
}

TEST(CommandLine, ReadsAnOptionsValueInEitherForm) {
  const CommandOption options[] = {{"--help", "", "help"}, {"--stage", "WORLD-FLOOR-STAGE", "start there"}};
  EXPECT_EQ(read({"--stage", "1-2-3"}, options).given.at("--stage"), "1-2-3");
  EXPECT_EQ(read({"--stage=1-2-3", "--help"}, options).given.at("--stage"), "1-2-3");
  EXPECT_EQ(read({"--stage", "--help"}, options).given.at("--stage"), "--help")
      << "the next word is the value";
  EXPECT_FALSE(read({"--help", "--stage"}, options).has("--stage")) << "no value at the end of the line";
  // An option left without its value must not cost the options read before it.
  EXPECT_TRUE(read({"--help", "--stage"}, options).has("--help"));
}

TEST(CommandLine, HelpListsEveryOptionAndWhereThingsAre) {
  const std::string usage = usageText();
  for (const auto& option : COMMAND_OPTIONS) {
    EXPECT_NE(usage.find(option.name), std::string::npos) << option.name;
    EXPECT_NE(usage.find(option.help), std::string::npos) << option.name;
  }
  for (const char* needed : {"QUORVATH_BASE", "XDG_DATA_HOME", "quorvath/slot.data", "xvfb-run"})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  EXPECT_EQ(versionText(), std::string("quorvath ") + QUORVATH_VERSION + "\n");
}

} // namespace
