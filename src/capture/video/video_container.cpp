#include "capture/video/video_container.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <optional>
#include <string>

#include "capture/capture.h"
#include "capture/video/video_file.h"

namespace tolmerak {

namespace {

struct DictionaryFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

const char* ContainerOf(VideoFormat format) {
  switch (format) {
    case VideoFormat::kMp4:
      return "mp4";
    case VideoFormat::kWebm:
      return "webm";
    case VideoFormat::kMkv:
      break;
  }
  return "matroska";
}

}  // namespace

struct VideoContainer::Impl {
  explicit Impl(const std::filesystem::path& path) : file(path) {}
  ~Impl() {
    if (format) {
      if (format->pb) {
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      }
      avformat_free_context(format);
    }
  }

  [[noreturn]] void Fail(const std::string& what, int error) const {
    throw CaptureError(VideoContainer::Context(file.Target()) + ": " + what + ": " +
                       AvError(error));
  }
  void Check(int result, const char* what) const {
    if (result < 0) Fail(what, result);
  }

  // The AVIO callbacks: every write goes to the file at once, and a failure is kept to be
  // reported with its cause.
  static int WritePacket(void* opaque, uint8_t* bytes, int size) {
    auto& self = *static_cast<Impl*>(opaque);
    try {
      self.file.Write({bytes, static_cast<size_t>(size)});
      return size;
    } catch (const CaptureError& e) {
      if (!self.ioError) self.ioError = e;
      return AVERROR(EIO);
    }
  }
  static int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    auto& self = *static_cast<Impl*>(opaque);
    if (whence == AVSEEK_SIZE) return self.file.Size();
    try {
      return self.file.Seek(offset, whence & ~AVSEEK_FORCE);
    } catch (const CaptureError& e) {
      if (!self.ioError) self.ioError = e;
      return AVERROR(EIO);
    }
  }
  // A failure of the file itself is what the user needs to hear about.
  void ThrowIoError() const {
    if (ioError) throw *ioError;
  }

  VideoFile file;
  std::optional<CaptureError> ioError;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  AVRational codecTime{};
  int64_t whole = 0;  // the file's size after the last packet written in full
  bool done = false;
};

VideoContainer::VideoContainer(const std::filesystem::path& path, const VideoSettings& settings,
                               const VideoCodec& codec)
    : impl_(std::make_unique<Impl>(path)) {
  Impl& s = *impl_;
  s.Check(avformat_alloc_output_context2(&s.format, nullptr, ContainerOf(settings.format), nullptr),
          "the container");
  constexpr int kBufferSize = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  if (!buffer) s.Fail("memory", AVERROR(ENOMEM));
  s.format->pb =
      avio_alloc_context(buffer, kBufferSize, 1, &s, nullptr, Impl::WritePacket, Impl::SeekFile);
  if (!s.format->pb) {
    av_free(buffer);
    s.Fail("memory", AVERROR(ENOMEM));
  }
  // Each packet reaches the file as soon as the container has written it.
  s.format->flags |= AVFMT_FLAG_FLUSH_PACKETS;

  const AVCodecContext& c = codec.Context();
  s.codecTime = c.time_base;
  s.stream = avformat_new_stream(s.format, nullptr);
  if (!s.stream) s.Fail("memory", AVERROR(ENOMEM));
  s.stream->time_base = c.time_base;
  s.stream->avg_frame_rate = c.framerate;
  s.stream->r_frame_rate = c.framerate;
  s.Check(avcodec_parameters_from_context(s.stream->codecpar, &c), "the stream");

  AVDictionary* dict = nullptr;
  if (settings.format == VideoFormat::kMp4) {
    // The movie header first and the frames in fragments of at most a second after it: the
    // file streams as it is, and a run cut short leaves every fragment written.
    av_dict_set(&dict, "movflags", "empty_moov+default_base_moof+frag_keyframe", 0);
    av_dict_set(&dict, "frag_duration", "1000000", 0);
  } else {
    // A cluster at least every second, for the same reason.
    av_dict_set(&dict, "cluster_time_limit", "1000", 0);
  }
  const int written = avformat_write_header(s.format, &dict);
  const std::unique_ptr<AVDictionary, DictionaryFree> options(dict);
  s.ThrowIoError();
  s.Check(written, "the header");
  s.whole = s.file.Size();
}

VideoContainer::~VideoContainer() = default;

bool VideoContainer::WantsGlobalHeader(VideoFormat format) {
  const AVOutputFormat* container = av_guess_format(ContainerOf(format), nullptr, nullptr);
  return container && (container->flags & AVFMT_GLOBALHEADER);
}

std::string VideoContainer::Context(const std::filesystem::path& file) {
  return "cannot write " + file.string();
}

std::string VideoContainer::Context() const { return Context(impl_->file.Target()); }

void VideoContainer::Write(AVPacket& packet) {
  Impl& s = *impl_;
  av_packet_rescale_ts(&packet, s.codecTime, s.stream->time_base);
  packet.stream_index = s.stream->index;
  const int written = av_interleaved_write_frame(s.format, &packet);
  s.ThrowIoError();
  s.Check(written, "writing");
  s.whole = s.file.Size();
}

void VideoContainer::Finish() {
  Impl& s = *impl_;
  if (s.done) return;
  s.done = true;
  const int written = av_write_trailer(s.format);
  s.ThrowIoError();
  s.Check(written, "the trailer");
  s.file.Close();
}

void VideoContainer::Abandon() noexcept {
  Impl& s = *impl_;
  if (s.ioError) {
    // The file could not take more: it ends with the last packet that went in whole, and
    // nothing more is tried.
    s.file.Truncate(s.whole);
  } else if (!s.done) {
    av_write_trailer(s.format);
  }
  s.done = true;
  try {
    s.file.Close();
  } catch (...) {
  }
}

}  // namespace tolmerak
