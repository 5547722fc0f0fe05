// The sample drive C that ships with the program: DOS files in code page 865 with CR LF line
// ends, long enough that the listings' limits show, no line wider than its screen.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolmerak {
namespace {

std::string ReadBytes(const std::string& name) {
  std::ifstream in(std::string(TOLMERAK_SAMPLE_DRIVE) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleDrive, DosTextFilesThatShowTheLimits) {
  struct Case {
    const char* name;
    size_t moreLinesThan, widest;
  };
  // The Danish letters as code page 865 has them: æ ø å Æ Ø Å.
  const std::string danish = "\x91\x9B\x86\x92\x9D\x8F";
  std::string seen;
  for (const Case& c : {Case{"AUTOEXEC.BAT", 11, 53}, Case{"CONFIG.SYS", 21, 106}}) {
    const std::string bytes = ReadBytes(c.name);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << c.name;
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto ch = static_cast<unsigned char>(bytes[i]);
      if (ch == '\r') {
        ASSERT_EQ(bytes[i + 1], '\n') << c.name << " line " << lines.size() + 1;
        lines.push_back(line);
        line.clear();
        ++i;
      } else {
        // Printable ASCII, or one of the Danish letters; no lone LF, no tab, no UTF-8.
        const bool ok =
            (ch >= 32 && ch < 127) || danish.find(static_cast<char>(ch)) != std::string::npos;
        EXPECT_TRUE(ok) << c.name << " line " << lines.size() + 1 << ": byte " << int{ch};
        if (ch >= 128) seen.push_back(static_cast<char>(ch));
        line.push_back(static_cast<char>(ch));
      }
    }
    EXPECT_GT(lines.size(), c.moreLinesThan) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), c.widest) << c.name << " line " << i + 1;
    }
  }
  for (char letter : danish) {
    EXPECT_NE(seen.find(letter), std::string::npos) << int{static_cast<unsigned char>(letter)};
  }
}

}  // namespace
}  // namespace tolmerak
