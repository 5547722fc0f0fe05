/*
 * Checks which folder screenshots go to and how a picture becomes the window-sized image. The
 * first test writes several user-dirs.dirs files into a temporary folder, then asks PicturesFolder
 * for an answer through a made-up environment, so the real variables of the process play no part.
 * The second fills a picture in each of two video modes with a known pattern, scales it with
 * AsTheWindowShowsIt and compares the result with the palette colours pixel by pixel.
 */
#include "main/screenshots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "capture_helpers.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

using testing::TempFolder;

TEST(PicturesFolder, FromTheEnvironmentTheUserDirsFileOrHome) {
  TempFolder folder;
  const std::filesystem::path config = folder / "config";
  std::filesystem::create_directories(config);
  // A comment line and another folder's entry come first, so the reader has to pass over both.
  // Billeder differs from the default name Pictures, which shows that the answer came from the
  // file.
  std::ofstream(config / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Billeder\"\n";
  const std::filesystem::path absolute = folder / "absolute";
  std::filesystem::create_directories(absolute);
  std::ofstream(absolute / "user-dirs.dirs") << "  XDG_PICTURES_DIR=\"/srv/pictures\"\n";
  const std::filesystem::path relative = folder / "relative";
  std::filesystem::create_directories(relative);
  std::ofstream(relative / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"Pictures\"\n";

  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Env env;
    std::filesystem::path expected;
  };
  // A relative value is passed over, and the search goes on to the next source: the variable
  // "Fotos" gives way to the file's /home/a/Billeder, and the file's "Pictures" gives way to
  // /home/a/Pictures.
  const Case cases[] = {
      {"the variable",
       {{"HOME", "/home/a"}, {"XDG_PICTURES_DIR", "/home/a/Fotos"}},
       "/home/a/Fotos"},
      {"the file, $HOME put in",
       {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", config.string()}},
       "/home/a/Billeder"},
      {"the file's absolute folder",
       {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", absolute.string()}},
       "/srv/pictures"},
      {"a relative folder in the file means nothing",
       {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", relative.string()}},
       "/home/a/Pictures"},
      {"a relative variable means nothing",
       {{"HOME", "/home/a"}, {"XDG_PICTURES_DIR", "Fotos"}, {"XDG_CONFIG_HOME", config.string()}},
       "/home/a/Billeder"},
      {"~/.config/user-dirs.dirs",
       {{"HOME", folder.path().string()}, {"XDG_CONFIG_HOME", ""}},
       folder / "Bilder"},
      {"no file: ~/Pictures", {{"HOME", "/home/b"}}, "/home/b/Pictures"},
      {"no home at all", {}, "."},
  };
  // The row whose XDG_CONFIG_HOME is empty needs this file before the loop starts. An empty value
  // has to count as unset, leading to .config under HOME.
  std::filesystem::create_directories(folder / ".config");
  std::ofstream(folder / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  for (const Case& c : cases) {
    // Like getenv, this tells a missing variable (null) from an empty one (""). The pointer stays
    // good because the map in `c` outlives the call.
    const auto env = [&](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(PicturesFolder(env), c.expected) << c.what;
  }
}

TEST(WindowScreenshot, FourByThreeAtTwiceTheLargestScreenWithBlocksOfEveryPixel) {
  for (const VideoMode mode : {VideoMode::k13h, VideoMode::k12h}) {
    testing::TestPicture picture = testing::MakePicture(mode);
    picture.palette = testing::DistinctPalette();
    // A step right adds 7 and a step down adds 13, so neighbours differ even after the mask and a
    // shifted pixel shows up. Pixel (1, 1) is 20 in k13h and 4 in k12h, where the mask keeps
    // indices below 16.
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.at(x, y) =
            static_cast<uint8_t>((x * 7 + y * 13) & (mode == VideoMode::k12h ? 15 : 255));
    const RgbImage image = AsTheWindowShowsIt(picture.View());
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 960);
    ASSERT_EQ(image.rgb.size(), size_t{1280} * 960 * 3);
    const int across = 1280 / picture.width;
    SCOPED_TRACE(picture.width);
    // Where a window row lies wholly within one picture row, every pixel is that picture pixel's
    // colour, and each picture pixel is `across` pixels wide.
    for (int y = 0; y < 960; ++y) {
      // These are the picture rows under the window row's upper and lower edges. At height 200,
      // window row 3 gives 0 and 0 and is compared; row 4 gives 0 and 1, straddles two picture
      // rows and is skipped. At height 480 no row is skipped.
      const int top = y * picture.height / 960, bottom = ((y + 1) * picture.height - 1) / 960;
      if (top != bottom) continue;
      for (int x = 0; x < 1280; ++x) {
        const size_t at = (static_cast<size_t>(y) * 1280 + x) * 3;
        const uint32_t shown =
            uint32_t{image.rgb[at]} << 16 | uint32_t{image.rgb[at + 1]} << 8 | image.rgb[at + 2];
        ASSERT_EQ(shown, testing::Colour(picture.palette[picture.at(x / across, top)]))
            << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace tolmerak
