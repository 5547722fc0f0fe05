// The GIF recorder round-tripped through giflib: a run of pictures at arbitrary times is recorded,
// the file decodes, every image lies on the canvas and uses colours its table has, and played
// to its end it shows the last picture; it lasts about as long as the run.

#include <fuzzer/FuzzedDataProvider.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "capture/capture.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "fuzz_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmerak;
  FuzzedDataProvider input(data, size);
  const Nanos from(input.ConsumeIntegralInRange<int64_t>(0, 100'000'000));
  const std::filesystem::path recording = fuzz::Folder() / "run.gif";
  fuzz::OwnPicture picture;
  Nanos at{0};
  {
    auto recorder = MakeGifRecorder(recording, from);
    for (int frames = 0; input.remaining_bytes() > 0 && frames < 12; ++frames) {
      at += Nanos(input.ConsumeIntegralInRange<int64_t>(0, 60'000'000));
      picture = fuzz::NextPicture(input, picture);
      recorder->Frame(picture.View(), at);
    }
    at += Nanos(input.ConsumeIntegralInRange<int64_t>(0, 60'000'000));
    recorder->Finish(at);
  }

  int error = 0;
  GifFileType* gif = DGifOpenFileName(recording.c_str(), &error);
  Check(gif != nullptr);
  Check(DGifSlurp(gif) == GIF_OK && gif->SWidth == 640 && gif->SHeight == 480 &&
        gif->ImageCount > 0);
  std::vector<uint32_t> canvas(640 * 480, 0);
  int64_t hundredths = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    Check(d.Left >= 0 && d.Top >= 0 && d.Width > 0 && d.Height > 0 && d.Left + d.Width <= 640 &&
          d.Top + d.Height <= 480 && !d.Interlace);
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    Check(control.DisposalMode == DISPOSAL_UNSPECIFIED || control.DisposalMode == DISPOSE_DO_NOT);
    hundredths += control.DelayTime;
    const ColorMapObject* table = d.ColorMap ? d.ColorMap : gif->SColorMap;
    Check(table != nullptr);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        Check(index < table->ColorCount);
        const GifColorType& c = table->Colors[index];
        canvas[static_cast<size_t>((d.Top + y) * 640 + d.Left + x)] =
            uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    }
  }
  DGifCloseFile(gif, &error);
  Check(canvas == fuzz::OnCanvas(picture));
  // As long as the run from `from` on, to the hundredth; a last picture that came after the last
  // sample still gets a sample of its own (2 hundredths), up to 4 hundredths past the end.
  const int64_t length = (at - from).count();
  const int64_t expected = std::max<int64_t>((length + 5'000'000) / 10'000'000, 2);
  Check(hundredths >= expected - 1 && hundredths <= expected + 5);
  return 0;
}
