// Files written on Unix told from DOS text, and turned into DOS text.

#include "pc/dos/unix_text.h"

#include <gtest/gtest.h>

namespace tolmerak {
namespace {

TEST(UnixText, PlainlyUnixOrLeftAsDosText) {
  struct Case {
    const char* what;
    std::string bytes;
    // The two flags are independent. "\x91\x9B\x86\n" sets only lineEnds, so it gains a CR and
    // keeps its three letters as they are.
    bool lineEnds, utf8;
    std::string dos;
  };
  // The last row passes explicit lengths because a plain literal would end at its NUL; its output
  // is 5 bytes, as C3 B8 becomes the single byte 9B.
  const Case cases[] = {
      {"LF line ends", "@ECHO OFF\nPATH C:\\DOS\n", true, false, "@ECHO OFF\r\nPATH C:\\DOS\r\n"},
      {"UTF-8 letters with CR LF", "S\xC3\xB8ren \xC3\xA6\xC3\xA5\r\n", false, true,
       "S\x9Bren \x91\x86\r\n"},
      {"both; a character the code page lacks becomes ?", "\xC3\x86 \xE2\x82\xAC\n", true, true,
       "\x92 ?\r\n"},
      {"DOS text", "FILES=30\r\nREM S\x9Bren\r\n", false, false, "FILES=30\r\nREM S\x9Bren\r\n"},
      {"mixed line ends are not plainly Unix", "a\r\nb\n", false, false, "a\r\nb\n"},
      {"no line end at all", "ECHO", false, false, "ECHO"},
      {"code page 865 bytes are not UTF-8", "\x91\x9B\x86\n", true, false, "\x91\x9B\x86\r\n"},
      {"UTF-8 cut short", "\xC3\xB8\xC3", false, false, "\xC3\xB8\xC3"},
      {"UTF-8 with no letter the code page has", "\xE2\x82\xAC\r\n", false, false,
       "\xE2\x82\xAC\r\n"},
      {"tabs, Ctrl-Z and NUL stay", std::string("\tA\x1A\0\xC3\xB8", 6), false, true,
       std::string("\tA\x1A\0\x9B", 5)},
  };
  for (const Case& c : cases) {
    const UnixText what = LooksLikeUnixText(c.bytes);
    EXPECT_EQ(what.lineEnds, c.lineEnds) << c.what;
    EXPECT_EQ(what.utf8, c.utf8) << c.what;
    EXPECT_EQ(ToDosText(c.bytes, what), c.dos) << c.what;
  }
}

}  // namespace
}  // namespace tolmerak
