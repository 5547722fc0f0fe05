/*
 * Runs the demo through a host wrapper tied to the capture, and turns a CaptureError into status
 * 1.
 */
#include "cli/run_on_host.h"

#include "capture/captured_host.h"
#include "demo/run_demo.h"

namespace tolmerak {

int RunOnHost(Host& host, Capture& capture, Nanos timeOfDay, const std::filesystem::path& driveC,
              Console console) {
  CapturedHost captured(host, capture);
  // Copied before console is moved into pc, because the handler below still needs it.
  const auto log = console.log;
  Pc pc(captured, timeOfDay, driveC, std::move(console));
  Program program(pc);
  try {
    const int status = pc.Run([&] { RunDemo(program); });
    capture.Finish(captured.Now());
    return status;
  } catch (const CaptureError& e) {
    if (log) log(e.what());
    return 1;
  }
}

}  // namespace tolmerak
