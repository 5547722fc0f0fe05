#include "host/window/gpu_clues.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace tolmerak {
namespace {

TEST(GpuClues, SayTheCpuOnlyWhereNothingElseCanDraw) {
  GpuClues card;  // a render node and an X server with DRI3: ask the driver
  card.renderNode = true;
  card.xServer = true;
  card.xServerHasDri = true;
  // Changes a copy, so each row differs from `card` only by its own lambda and no row affects the
  // next.
  const auto with = [&](auto change) {
    GpuClues clues = card;
    change(clues);
    return clues;
  };
  struct Case {
    const char* what;
    GpuClues clues;
    bool cpu;
  };
  const Case cases[] = {
      {"a graphics card", card, false},
      {"Wayland with a render node", with([](GpuClues& c) { c.xServer = false; }), false},
      {"no render node", with([](GpuClues& c) { c.renderNode = false; }), true},
      {"an X server without DRI (Xvfb, a remote one)",
       with([](GpuClues& c) { c.xServerHasDri = false; }), true},
      {"NVIDIA's own driver, no render node, no DRI", with([](GpuClues& c) {
         // The vendor's device alone outweighs both missing clues; without it, a missing render
         // node already means the CPU.
         c.renderNode = false;
         c.xServerHasDri = false;
         c.vendorDevice = true;
       }),
       false},
      {"LIBGL_ALWAYS_SOFTWARE=1", with([](GpuClues& c) { c.alwaysSoftware = "1"; }), true},
      {"LIBGL_ALWAYS_SOFTWARE=true", with([](GpuClues& c) { c.alwaysSoftware = "TRUE"; }), true},
      {"LIBGL_ALWAYS_SOFTWARE=0", with([](GpuClues& c) { c.alwaysSoftware = "0"; }), false},
      {"LIBGL_ALWAYS_SOFTWARE empty", with([](GpuClues& c) { c.alwaysSoftware = ""; }), false},
      {"GALLIUM_DRIVER=llvmpipe", with([](GpuClues& c) { c.galliumDriver = "llvmpipe"; }), true},
      {"GALLIUM_DRIVER=softpipe", with([](GpuClues& c) { c.galliumDriver = "softpipe"; }), true},
      {"GALLIUM_DRIVER=radeonsi", with([](GpuClues& c) { c.galliumDriver = "radeonsi"; }), false},
      {"software asked for beside NVIDIA's driver", with([](GpuClues& c) {
         // An explicit request for software wins even over the vendor's device.
         c.vendorDevice = true;
         c.alwaysSoftware = "yes";
       }),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(CluesSayCpu(c.clues), c.cpu) << c.what;
}

TEST(GpuClues, RenderNodesAndVendorDevicesAreFoundInDev) {
  testing::TempFolder dev;
  EXPECT_FALSE(HasRenderNode(dev.path()));  // no dri folder at all
  std::filesystem::create_directories(dev / "dri");
  // The temporary stream creates an empty file and closes it at the semicolon, so the next check
  // finds it by name alone.
  std::ofstream(dev / "dri" / "card0");
  EXPECT_FALSE(HasRenderNode(dev.path())) << "a card without a render node";
  std::ofstream(dev / "dri" / "renderD128");
  EXPECT_TRUE(HasRenderNode(dev.path()));
  EXPECT_FALSE(HasVendorDevice(dev.path()));
  std::ofstream(dev / "nvidiactl");
  EXPECT_TRUE(HasVendorDevice(dev.path()));
}

}  // namespace
}  // namespace tolmerak
