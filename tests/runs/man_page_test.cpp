// The manual page describes every option that --help lists.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "run_process.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

using testing::RunProgram;
using testing::Slurp;
using testing::TempFolder;

// The options named in a text: "-h", "--drive-c", ...
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option(R"((^|[\s,\[|])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    found.insert((*it)[2]);
  }
  return found;
}

// The headings of the OPTIONS section of a troff page, with the escaped minus signs and the
// font macros taken out: "-h, --help", "--drive-c DIR", ...
std::string OptionHeadings(const std::string& page) {
  std::istringstream lines(page);
  std::string line, headings;
  bool inOptions = false, heading = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (heading) {
      line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
      line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
      headings += line + "\n";
    }
    heading = line == ".TP";
  }
  return headings;
}

TEST(ManPage, DescribesEveryOptionOfHelp) {
  TempFolder logs;
  const auto help = RunProgram({"--help"}, logs.path());
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> listed = OptionsIn(help.out.substr(help.out.find("Options:")));
  ASSERT_GT(listed.count("--drive-c"), 0u) << help.out;

  const std::string page = Slurp(TOLMERAK_MAN_PAGE);
  ASSERT_FALSE(page.empty()) << TOLMERAK_MAN_PAGE;
  const std::set<std::string> described = OptionsIn(OptionHeadings(page));
  for (const std::string& name : listed) {
    EXPECT_GT(described.count(name), 0u) << name << " is not described in " << TOLMERAK_MAN_PAGE;
  }
}

}  // namespace
}  // namespace tolmerak
