/*
 * Feeds texts and whole argument lists to the command-line parsers and checks the values, or the
 * refusal, that come back. The small parsers for times, seconds and key scripts are called
 * directly. Whole command lines mostly go through two helpers: Parse reduces the result to a
 * status, and ParseOptions returns the options of a line that must be accepted.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tolmerak {
namespace {

using namespace std::chrono;

TEST(CommandLine, TimeOfDay) {
  EXPECT_EQ(ParseTimeOfDay("12:00:00"), hours(12));
  EXPECT_EQ(ParseTimeOfDay("23:59:59.99"),
            hours(23) + minutes(59) + seconds(59) + milliseconds(990));
  // The digits after the point are a decimal fraction, so .5 is 500 milliseconds, not 5
  // hundredths.
  EXPECT_EQ(ParseTimeOfDay("00:00:01.5"), seconds(1) + milliseconds(500));
  // Every field needs two digits and must be in range, and a point must be followed by one or two
  // digits.
  for (const char* bad : {"", "12:00", "24:00:00", "12:60:00", "12:00:60", "1:00:00", "12:00:00.",
                          "12:00:00.123", "12:00:0a", "12:00:00:00", "-1:00:00"}) {
    EXPECT_FALSE(ParseTimeOfDay(bad)) << bad;
  }
}

TEST(CommandLine, KeyScript) {
  // An entry without a name, such as 0.5, is the space bar. In "6::" the first colon ends the time
  // and the second is the key itself.
  const auto script = ParseKeyScript("0.5,2:enter,3.25:x,4:f1,5:ctrl-break,6::");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->size(), 6u);
  EXPECT_EQ((*script)[0].at, milliseconds(500));
  EXPECT_EQ((*script)[0].event.key, (Key{' ', 0x39}));
  EXPECT_EQ((*script)[1].event.key, (Key{13, 0x1C}));
  EXPECT_EQ((*script)[2].at, milliseconds(3250));
  EXPECT_EQ((*script)[2].event.key.character, 'x');
  EXPECT_EQ((*script)[3].event.key, (Key{0, 0x3B}));
  EXPECT_EQ((*script)[4].event.kind, InputEvent::Kind::kBreak);
  EXPECT_EQ((*script)[5].event.key.character, ':');
  for (const char* bad : {"", "x", "-1", "1:nokey", "1,", ",1", "1:f13", "1e99", "nan", "1.5s"}) {
    EXPECT_FALSE(ParseKeyScript(bad)) << bad;
  }
}

// Seconds are read exactly as the decimal number they are written as, to the nearest nanosecond.
TEST(CommandLine, Seconds) {
  // Rounding is done on the decimal text: 1.5 nanoseconds give 2 and 1.49 give 1. The last entry
  // rounds up to a full million seconds yet is accepted, because the limit applies to the number
  // as written, while "1e6" is refused below.
  const std::pair<const char*, int64_t> good[] = {
      {"0", 0},
      {"-0", 0},
      {"-0.0e5", 0},
      {"1e1", 10'000'000'000},
      {"1E+1", 10'000'000'000},
      {".5", 500'000'000},
      {"5.", 5'000'000'000},
      {"007.25", 7'250'000'000},
      {"2.5e-3", 2'500'000},
      {"0.0000000015", 2},  // a half rounds up
      {"0.00000000149", 1},
      {"1e-400", 0},
      {"999999.999999999", 999'999'999'999'999},
      {"999999.9999999995", 1'000'000'000'000'000},  // under a million as written
  };
  for (const auto& [text, nanoseconds] : good)
    EXPECT_EQ(ParseSeconds(text), Nanos(nanoseconds)) << text;
  // The sign is judged before rounding too: -1e-20 would round to zero but is refused, whereas
  // "-0" is accepted. The exponent of twenty nines does not fit in 64 bits and must still be
  // turned down cleanly.
  for (const char* bad : {"",     " ",      " 1",   "1 ",      "+1",    "-1",
                          "-0.5", "-1e-20", "1e6",  "1000000", "1e308", "1e99999999999999999999",
                          "nan",  "inf",    "0x10", "1e",      "1e+",   ".",
                          "-",    "e1",     "1,5",  "1.2.3",   "1_000", "1s"}) {
    EXPECT_FALSE(ParseSeconds(bad)) << "'" << bad << "'";
  }
}

// Parses argv; returns the exit status when parsing decided to leave.
int Parse(std::vector<const char*> args) {
  // The parser expects the program's name as the first argument, as main receives it.
  args.insert(args.begin(), "tolmerak");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const ParseResult result = ParseCommandLine(static_cast<int>(args.size()), args.data());
  ::testing::internal::GetCapturedStdout();
  // Both captures are ended before anything is checked, so a failure message is not swallowed by
  // them.
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (result.exitStatus == 2) {
    EXPECT_NE(err.find("error"), std::string::npos) << err;
  }
  // -1 stands for "go on and run", a value apart from the exit statuses 0 and 2.
  return result.options ? -1 : result.exitStatus;
}

// Parses argv that must parse.
Options ParseOptions(std::vector<const char*> args) {
  args.insert(args.begin(), "tolmerak");
  ParseResult result = ParseCommandLine(static_cast<int>(args.size()), args.data());
  EXPECT_TRUE(result.options);
  // EXPECT_TRUE does not leave the function, so default options stand in when parsing failed and
  // the caller's own checks can still run.
  return result.options.value_or(Options{});
}

TEST(CommandLine, RecordFrom) {
  EXPECT_EQ(ParseOptions({"--record", "fire.gif"}).recordFrom, Nanos(0));
  EXPECT_EQ(ParseOptions({"--record", "fire.gif", "--record-from", "28.6"}).recordFrom,
            milliseconds(28600));
  // The order of the two options does not matter, so whether there is a recording can be decided
  // only once the whole line is read.
  EXPECT_EQ(ParseOptions({"--record-from", "3", "--record", "fire.gif"}).recordFrom, seconds(3));
  for (const char* bad : {"", "-1", "soon", "1e99", "nan", "2s"}) {
    EXPECT_EQ(Parse({"--record", "fire.gif", "--record-from", bad}), 2) << bad;
  }
  EXPECT_EQ(Parse({"--record-from", "3"}), 2);  // nothing to record
}

TEST(CommandLine, BadOptionsAreStatusTwoAndHelpIsZero) {
  // The accepted line comes first, so the refusals below are not just a parser that turns
  // everything down.
  EXPECT_EQ(Parse({"--headless", "--start-time", "12:00:00", "--keys", "1,2:esc"}), -1);
  EXPECT_EQ(Parse({"--help"}), 0);
  EXPECT_EQ(Parse({"--version"}), 0);
  EXPECT_EQ(Parse({"--bogus"}), 2);
  EXPECT_EQ(Parse({"--start-time", "25:00:00"}), 2);
  EXPECT_EQ(Parse({"--headless", "--keys", "soon"}), 2);
  EXPECT_EQ(Parse({"--keys", "1"}), 2);  // keys are for the headless run
  EXPECT_EQ(Parse({"extra"}), 2);
}

TEST(CommandLine, Scaling) {
  EXPECT_EQ(ParseOptions({}).scaling, Scaling::kSharp);
  EXPECT_EQ(ParseOptions({"--scaling", "sharp"}).scaling, Scaling::kSharp);
  EXPECT_EQ(ParseOptions({"--scaling", "nearest"}).scaling, Scaling::kNearest);
  // Names are matched exactly, capital letters included.
  for (const char* bad : {"", "linear", "Nearest", "1"})
    EXPECT_EQ(Parse({"--scaling", bad}), 2) << bad;
}

TEST(CommandLine, Terminal) {
  EXPECT_FALSE(ParseOptions({}).terminal);
  EXPECT_TRUE(ParseOptions({"--terminal"}).terminal);
  // Empty means that no kind of graphics was asked for; it cannot be given on the command line, as
  // the list of bad values shows.
  EXPECT_EQ(ParseOptions({"--terminal"}).terminalGraphics, "");
  for (const char* graphics : {"kitty", "sixel", "blocks", "ascii"})
    EXPECT_EQ(ParseOptions({"--terminal", "--terminal-graphics", graphics}).terminalGraphics,
              graphics);
  EXPECT_EQ(Parse({"--terminal", "--record", "x.gif", "--start-time", "12:00:00"}), -1);
  for (const char* bad : {"", "png", "Sixel", "iterm"})
    EXPECT_EQ(Parse({"--terminal", "--terminal-graphics", bad}), 2) << bad;
  EXPECT_EQ(Parse({"--terminal-graphics", "blocks"}), 2);  // without --terminal
  EXPECT_EQ(Parse({"--terminal", "--headless"}), 2);       // one or the other
  EXPECT_EQ(Parse({"--terminal", "--keys", "1"}), 2);      // keys are for the headless run
  // The node build has no terminal of its own.
  const char* node[] = {"tolmerak", "--terminal"};
  // The same two arguments are accepted by the default build, so the refusal comes from
  // Build::kNode alone.
  EXPECT_FALSE(ParseCommandLine(2, node, Build::kNode).options.has_value());
}

TEST(CommandLine, CaptureDirIsAFolderOrTheLastOfAPathThatIs) {
  const testing::TempFolder temp;
  // An ordinary file, used both as the target and as the parent of one.
  temp.Write("plain", "not a folder");
  EXPECT_EQ(Parse({"--capture-dir", temp.path().c_str()}), -1);
  EXPECT_EQ(Parse({"--capture-dir", (temp / "shots").c_str()}), -1);
  // Parsing checks that the folder could be made but does not make it.
  EXPECT_FALSE(std::filesystem::exists(temp / "shots")) << "made before a screenshot needs it";
  EXPECT_EQ(Parse({"--capture-dir", "shots-here"}), -1);  // in the current folder

  const std::string missingParent = (temp / "none" / "shots").string();
  const std::string underAFile = (temp / "plain" / "shots").string();
  const std::string aFile = (temp / "plain").string();
  for (const std::string& bad :
       {missingParent, underAFile, aFile, std::string("/nonexistent/dir")}) {
    ::testing::internal::CaptureStderr();
    // The temporary vector lives until the end of this statement, so the argument pointers stay
    // valid throughout the call.
    const ParseResult result = ParseCommandLine(
        3, std::vector<const char*>{"tolmerak", "--capture-dir", bad.c_str()}.data());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.options) << bad;
    EXPECT_EQ(result.exitStatus, 2) << bad;
    EXPECT_TRUE(err.starts_with("tolmerak: error: --capture-dir: " + bad)) << err;
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "none"));
}

// An empty value is a bad command line for every option that takes one, in either spelling.
TEST(CommandLine, EmptyValuesAreBad) {
  for (const char* option :
       {"--drive-c", "--renderer", "--scaling", "--start-time", "--keys", "--record",
        "--record-from", "--frames", "--capture-dir", "--terminal-graphics"}) {
    // --headless and --record are given so that --keys and --record-from have what they depend on,
    // and the empty value is what is left to refuse.
    EXPECT_EQ(Parse({"--headless", "--record", "x.gif", option, ""}), 2) << option;
    // The second spelling, as in "--keys=", puts the empty value in the same argument as the
    // option.
    const std::string joined = std::string(option) + "=";
    EXPECT_EQ(Parse({"--headless", "--record", "x.gif", joined.c_str()}), 2) << joined;
  }
}

}  // namespace
}  // namespace tolmerak
