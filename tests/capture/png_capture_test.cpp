// PNG capture: single pictures, screenshots with the next free number, and --frames.

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>

#include "capture/capture.h"
#include "capture_helpers.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

using std::chrono::milliseconds;
using testing::MakePicture;
using testing::ReadPng;
using testing::ReadText;
using testing::TempFolder;
using testing::TestPicture;

// Every pixel is overwritten, stepping the index by 7 across and by 3 down, so neighbours differ
// and a shifted or transposed row shows. Pixel (10, 10) gets 70 + 30 = 100 with 256 colours, and
// 100 % 16 = 4 with 16.
TestPicture Painted(VideoMode mode) {
  TestPicture picture = MakePicture(mode, 1);
  const int colours = mode == VideoMode::k13h ? 256 : 16;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.at(x, y) = static_cast<uint8_t>((x * 7 + y * 3) % colours);
    }
  }
  return picture;
}

// Checks the stored form as well as the look: indices and palette are compared separately, so a
// file with the right colours under renumbered indices fails. A fatal assertion here only leaves
// this helper; the calling test goes on.
void ExpectPngShows(const std::filesystem::path& file, const TestPicture& picture) {
  const auto png = ReadPng(file);
  ASSERT_TRUE(png) << file;
  EXPECT_EQ(png->width, picture.width);
  EXPECT_EQ(png->height, picture.height);
  EXPECT_EQ(png->bitDepth, 8);
  EXPECT_EQ(png->colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png->indices, picture.pixels);
  // The 16-colour mode keeps the first 16 DAC entries; the other all 256.
  const size_t entries = picture.mode == VideoMode::k13h ? 256 : 16;
  // Fatal, because the loop below indexes the file's palette up to this size.
  ASSERT_EQ(png->palette.size(), entries);
  for (size_t i = 0; i < entries; ++i) {
    EXPECT_EQ(png->palette[i], testing::Colour(picture.palette[i])) << "entry " << i;
  }
  // 320 × 200 pixels are 1.2 times as tall as wide: fewer of them per unit down than across.
  EXPECT_EQ(png->physUnit, PNG_RESOLUTION_UNKNOWN);
  // On a 640 × 480 canvas a 320 × 200 pixel is 2 wide and 2.4 high, which is the ratio 6 to 5; a
  // 640 × 480 pixel is square.
  if (picture.mode == VideoMode::k13h) {
    EXPECT_EQ(png->physX, 6u);
    EXPECT_EQ(png->physY, 5u);
  } else {
    EXPECT_EQ(png->physX, 1u);
    EXPECT_EQ(png->physY, 1u);
  }
}

TEST(WritePng, IndexedPictureWithTheDacAndThePixelAspect) {
  TempFolder folder;
  for (const VideoMode mode : {VideoMode::k13h, VideoMode::k12h}) {
    TestPicture picture = Painted(mode);
    // DAC values run from 0 to 63: 42 × 255 / 63 is exactly 170, and 1 gives 4.05, stored as 4.
    // Entry 3 lies within the 16 entries kept for the smaller palette too.
    picture.palette[3] = {63, 42, 1};  // widened to 255, 170, 4
    // Both modes write to the same name, so the second pass also needs an existing file to be
    // replaced.
    WritePng(picture.View(), folder / "shot.png");
    ExpectPngShows(folder / "shot.png", picture);
  }
}

TEST(WritePng, FailureNamesTheFile) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "x";
  const TestPicture picture = MakePicture(VideoMode::k13h);
  // A folder that is a file, and a device (which stays one: only files are replaced).
  for (const std::filesystem::path& file :
       {folder / "plain-file" / "shot.png", std::filesystem::path("/dev/null")}) {
    try {
      WritePng(picture.View(), file);
      // Non-fatal, so the second path is still tried when the first one fails to throw.
      ADD_FAILURE() << "no CaptureError for " << file;
    } catch (const CaptureError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(SaveScreenshot, TakesTheNumberAfterTheHighestAndNeverOverwrites) {
  TempFolder folder;
  const std::filesystem::path shots = folder / "shots";  // created on demand
  const TestPicture picture = Painted(VideoMode::k13h);
  const RgbImage scaled{2, 1, {1, 2, 3, 4, 5, 6}};
  // Indexed pictures carry their size in the name and RGB ones do not, yet both draw on one count.
  EXPECT_EQ(SaveScreenshot(picture.View(), shots), shots / "tolmerak-0001-320x200.png");
  EXPECT_EQ(SaveScreenshot(scaled, shots), shots / "tolmerak-0002.png");
  EXPECT_EQ(SaveScreenshot(picture.View(), shots), shots / "tolmerak-0003-320x200.png");
  ExpectPngShows(shots / "tolmerak-0003-320x200.png", picture);

  // Leaves 4 to 6 free: the next number is 8, one past the highest, not the first gap. The three
  // names after it must not count; read loosely they would lead to 10, 13 or 101.
  std::ofstream(shots / "tolmerak-0007.png") << "keep";
  std::ofstream(shots / "tolmerak-0009x.png") << "not a screenshot";
  std::ofstream(shots / "tolmerak-12x.png") << "not a screenshot";
  std::ofstream(shots / "other-0100.png") << "not a screenshot";
  EXPECT_EQ(SaveScreenshot(scaled, shots), shots / "tolmerak-0008.png");
  EXPECT_EQ(ReadText(shots / "tolmerak-0007.png"), "keep");

  // A number no next one can follow is not the program's: the count goes on from its own.
  std::ofstream(shots / "tolmerak-9223372036854775807.png") << "keep";
  // The first number is the largest a signed 64-bit integer holds, so adding one would overflow;
  // this one does not fit in 64 bits at all. Both are passed over, and 8 is followed by 9.
  std::ofstream(shots / "tolmerak-99999999999999999999.png") << "keep";
  EXPECT_EQ(SaveScreenshot(picture.View(), shots), shots / "tolmerak-0009-320x200.png");
  EXPECT_EQ(ReadText(shots / "tolmerak-9223372036854775807.png"), "keep");
}

TEST(SaveScreenshot, AnRgbPictureIsWrittenPixelForPixel) {
  TempFolder folder;
  RgbImage image{7, 3, {}};
  // Gives 63 bytes, all different because 37 is odd and there are fewer than 256 of them, so
  // swapped channels or rows cannot go unnoticed. A row is 21 bytes, not a multiple of four, so
  // stray row padding would show as well.
  for (int i = 0; i < image.width * image.height * 3; ++i)
    image.rgb.push_back(static_cast<uint8_t>(i * 37 + 11));
  const std::filesystem::path file = SaveScreenshot(image, folder.path());
  png_image read{};
  // libpng's simplified API wants the struct zeroed and the version set before reading begins.
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, file.c_str())) << file;
  EXPECT_EQ(read.width, 7u);
  EXPECT_EQ(read.height, 3u);
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 7 × 3 × 3 = 63 bytes. The row stride of 0 below means tightly packed
  // rows.
  read.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, image.rgb);
}

TEST(SaveScreenshot, FolderThatCannotBeMadeIsNamed) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "x";
  try {
    SaveScreenshot(MakePicture(VideoMode::k13h).View(), folder / "plain-file");
    FAIL() << "no CaptureError";
  } catch (const CaptureError& e) {
    EXPECT_NE(std::string(e.what()).find((folder / "plain-file").string()), std::string::npos)
        << e.what();
  }
}

TEST(FramesWriter, EveryDistinctFrameWithItsTimeAndMode) {
  TempFolder folder;
  const std::filesystem::path dir = folder / "frames" / "run";
  const TestPicture a = Painted(VideoMode::k13h);
  TestPicture b = a;
  // The pixel was 100, so a single changed index is enough to make a new frame.
  b.at(10, 10) = 200;
  TestPicture c = b;  // the DAC alone changes
  c.palette[200] = {1, 2, 3};
  const TestPicture d = Painted(VideoMode::k12h);

  auto writer = MakeFramesWriter(dir);
  writer->Frame(a.View(), Nanos(0));
  // The same picture again gives neither a row nor a number, as does the second c below.
  writer->Frame(a.View(), milliseconds(14));
  // 28571.428 microseconds, rounded down to 0.028571.
  writer->Frame(b.View(), Nanos(28'571'428));
  writer->Frame(c.View(), milliseconds(42));
  writer->Frame(c.View(), milliseconds(56));
  // 61.9999996 s rounds up and carries into the seconds, giving 62.000000; cutting the digits off
  // would give 61.999999.
  writer->Frame(d.View(), std::chrono::seconds(61) + Nanos(999'999'600));
  // The index is put in place whole, every few frames and at the end.
  const std::string rows =
      "1\t0.000000\t13h\n"
      "2\t0.028571\t13h\n"
      "3\t0.042000\t13h\n"
      "4\t62.000000\t12h\n";
  EXPECT_FALSE(std::filesystem::exists(dir / "frames.tsv"));
  writer->Finish(std::chrono::seconds(63));
  EXPECT_EQ(ReadText(dir / "frames.tsv"), rows);

  ExpectPngShows(dir / "000001.png", a);
  ExpectPngShows(dir / "000002.png", b);
  ExpectPngShows(dir / "000003.png", c);
  ExpectPngShows(dir / "000004.png", d);
  // Neither the repeats nor Finish may add a picture.
  EXPECT_FALSE(std::filesystem::exists(dir / "000005.png"));
}

TEST(FramesWriter, FailuresNameTheFolderOrTheFile) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "x";
  try {
    MakeFramesWriter(folder / "plain-file" / "frames");
    ADD_FAILURE() << "no CaptureError";
  } catch (const CaptureError& e) {
    EXPECT_NE(std::string(e.what()).find((folder / "plain-file" / "frames").string()),
              std::string::npos)
        << e.what();
  }

  // A directory under the first frame's name makes that frame impossible to write while the folder
  // itself stays usable.
  std::filesystem::create_directories(folder / "frames" / "000001.png");  // in the way
  // Declared outside the try block so that it outlives the exception and can be destroyed
  // explicitly below.
  auto writer = MakeFramesWriter(folder / "frames");
  try {
    writer->Frame(MakePicture(VideoMode::k13h).View(), Nanos(0));
    ADD_FAILURE() << "no CaptureError";
  } catch (const CaptureError& e) {
    EXPECT_NE(std::string(e.what()).find((folder / "frames" / "000001.png").string()),
              std::string::npos)
        << e.what();
  }
  // Destroyed after the failure, the writer leaves the index of the frames that were whole: none.
  writer.reset();
  // Checked apart from the contents, since an empty index must still exist as a file.
  EXPECT_TRUE(std::filesystem::exists(folder / "frames" / "frames.tsv"));
  EXPECT_EQ(ReadText(folder / "frames" / "frames.tsv"), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "frames" / "000001.png"));
}

}  // namespace
}  // namespace tolmerak
