#pragma once
// --record FILE.mp4|.webm|.mkv: the run as a video at a constant rate. Frame k shows the picture
// presented last at or before k / rate seconds after the start of the recording (--record-from),
// as a monitor refreshing at that rate would; at the VGA's own 13h rate that is every retrace
// once. The last frame is the run's last picture. Frames are encoded on a thread of their own.

#include <filesystem>
#include <memory>

#include "capture/capture.h"
#include "capture/video/video_queue.h"
#include "capture/video/video_settings.h"

namespace tolmerak {

// The time of frame `k`, from the start of the recording: k / rate, rounded up to the
// nanosecond as the PC's retraces are.
Nanos FrameTime(const FrameRate& rate, int64_t k);
// The number of frames whose time is before `t` (t >= 0).
int64_t FramesBefore(const FrameRate& rate, Nanos t);

// Opens the file and the encoder at once; throws CaptureError if either fails.
std::unique_ptr<FrameSink> MakeVideoRecorder(const std::filesystem::path& file,
                                             const VideoSettings& settings, Nanos from,
                                             WhenBehind whenBehind);

}  // namespace tolmerak
