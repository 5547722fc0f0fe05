#include "capture/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/video/video_colour.h"
#include "capture/video/video_file.h"

namespace tolmerak {

namespace {

std::string AvError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct DictionaryFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

// How each format is made.
struct Recipe {
  const char* container;
  const char* codec;
  AVPixelFormat pixels;
};

Recipe RecipeOf(VideoFormat format) {
  switch (format) {
    case VideoFormat::kMp4:
      return {"mp4", "libx264", AV_PIX_FMT_YUV420P};
    case VideoFormat::kWebm:
      return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P};
    case VideoFormat::kMkv:
      break;
  }
  return {"matroska", "libx264rgb", AV_PIX_FMT_0RGB32};
}

}  // namespace

struct VideoEncoder::Impl {
  Impl(const std::filesystem::path& path, const VideoSettings& s) : file(path), settings(s) {}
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
    throw CaptureError("cannot write " + file.Target().string() + ": " + what + ": " +
                       AvError(error));
  }
  void Check(int result, const char* what) const {
    if (result < 0) Fail(what, result);
  }

  void Open();
  void Configure();
  void Send(AVFrame* frame);
  void Complete();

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
  VideoSettings settings;
  std::optional<CaptureError> ioError;
  AVFormatContext* format = nullptr;
  std::unique_ptr<AVCodecContext, CodecContextFree> codec;
  AVStream* stream = nullptr;
  std::unique_ptr<AVFrame, FrameFree> frame;
  std::unique_ptr<AVPacket, PacketFree> packet;
  std::vector<uint32_t> pixels;
  int64_t next = 0;
  int64_t whole = 0;  // the file's size after the last packet written in full
  bool done = false;
};

void VideoEncoder::Impl::Open() {
  const Recipe recipe = RecipeOf(settings.format);
  const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.codec);
  if (!encoder) Fail(std::string("no encoder ") + recipe.codec, AVERROR_ENCODER_NOT_FOUND);
  Check(avformat_alloc_output_context2(&format, nullptr, recipe.container, nullptr),
        "the container");
  constexpr int kBufferSize = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  if (!buffer) Fail("memory", AVERROR(ENOMEM));
  format->pb = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, WritePacket, SeekFile);
  if (!format->pb) {
    av_free(buffer);
    Fail("memory", AVERROR(ENOMEM));
  }
  // Each packet reaches the file as soon as the container has written it.
  format->flags |= AVFMT_FLAG_FLUSH_PACKETS;

  codec.reset(avcodec_alloc_context3(encoder));
  if (!codec) Fail("memory", AVERROR(ENOMEM));
  codec->pix_fmt = recipe.pixels;
  Configure();
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(codec.get(), encoder, nullptr), "the encoder");

  stream = avformat_new_stream(format, nullptr);
  if (!stream) Fail("memory", AVERROR(ENOMEM));
  stream->time_base = codec->time_base;
  stream->avg_frame_rate = codec->framerate;
  stream->r_frame_rate = codec->framerate;
  Check(avcodec_parameters_from_context(stream->codecpar, codec.get()), "the stream");

  std::unique_ptr<AVDictionary, DictionaryFree> options;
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
  const int written = avformat_write_header(format, &dict);
  options.reset(dict);
  ThrowIoError();
  Check(written, "the header");
  whole = file.Size();

  frame.reset(av_frame_alloc());
  packet.reset(av_packet_alloc());
  if (!frame || !packet) Fail("memory", AVERROR(ENOMEM));
  frame->format = codec->pix_fmt;
  frame->width = settings.width;
  frame->height = settings.height;
  frame->color_primaries = codec->color_primaries;
  frame->color_trc = codec->color_trc;
  frame->colorspace = codec->colorspace;
  frame->color_range = codec->color_range;
  Check(av_frame_get_buffer(frame.get(), 0), "memory");
  pixels.assign(static_cast<size_t>(settings.width) * settings.height, 0);
}

void VideoEncoder::Impl::Configure() {
  codec->width = settings.width;
  codec->height = settings.height;
  codec->time_base = {static_cast<int>(settings.rate.den), static_cast<int>(settings.rate.num)};
  codec->framerate = {static_cast<int>(settings.rate.num), static_cast<int>(settings.rate.den)};
  codec->sample_aspect_ratio = {1, 1};
  codec->thread_count = 0;  // as many as there are cores
  void* own = codec->priv_data;
  switch (settings.format) {
    case VideoFormat::kMp4:
      av_opt_set(own, "preset", "medium", 0);
      av_opt_set(own, "profile", "high", 0);
      av_opt_set(own, "crf", "18", 0);
      break;
    case VideoFormat::kWebm:
      av_opt_set(own, "deadline", "realtime", 0);
      av_opt_set(own, "cpu-used", "8", 0);
      av_opt_set(own, "crf", "30", 0);
      av_opt_set(own, "row-mt", "1", 0);
      codec->bit_rate = 0;  // quality alone decides
      break;
    case VideoFormat::kMkv:
      // Quantiser 0 on the RGB planes is lossless; the faster preset costs little size here.
      av_opt_set(own, "preset", "veryfast", 0);
      av_opt_set(own, "qp", "0", 0);
      codec->color_primaries = AVCOL_PRI_BT709;
      codec->color_trc = AVCOL_TRC_IEC61966_2_1;
      codec->colorspace = AVCOL_SPC_RGB;
      codec->color_range = AVCOL_RANGE_JPEG;
      return;
  }
  codec->color_primaries = AVCOL_PRI_BT709;
  codec->color_trc = AVCOL_TRC_BT709;
  codec->colorspace = AVCOL_SPC_BT709;
  codec->color_range = AVCOL_RANGE_MPEG;
}

// Hands the encoder a frame (or, with none, the end) and writes every packet it gives back.
void VideoEncoder::Impl::Send(AVFrame* toEncode) {
  Check(avcodec_send_frame(codec.get(), toEncode), "encoding");
  for (;;) {
    const int got = avcodec_receive_packet(codec.get(), packet.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, "encoding");
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    const int written = av_interleaved_write_frame(format, packet.get());
    ThrowIoError();
    Check(written, "writing");
    whole = file.Size();
  }
}

void VideoEncoder::Impl::Complete() {
  done = true;
  const int written = av_write_trailer(format);
  ThrowIoError();
  Check(written, "the trailer");
  file.Close();
}

VideoEncoder::VideoEncoder(const std::filesystem::path& file, const VideoSettings& settings)
    : impl_(std::make_unique<Impl>(file, settings)) {
  av_log_set_level(AV_LOG_ERROR);
  impl_->Open();
}

VideoEncoder::~VideoEncoder() = default;

std::span<uint32_t> VideoEncoder::Pixels(int& pitch) {
  pitch = impl_->settings.width;
  return impl_->pixels;
}

void VideoEncoder::Encode(int64_t count) {
  Impl& s = *impl_;
  s.Check(av_frame_make_writable(s.frame.get()), "memory");
  const int w = s.settings.width, h = s.settings.height;
  if (s.frame->format == AV_PIX_FMT_YUV420P) {
    ToYuv420Bt709(s.pixels.data(), w, h, w,
                  {s.frame->data[0], s.frame->linesize[0], s.frame->data[1], s.frame->linesize[1],
                   s.frame->data[2], s.frame->linesize[2]});
  } else {
    for (int y = 0; y < h; ++y)
      std::memcpy(s.frame->data[0] + static_cast<ptrdiff_t>(y) * s.frame->linesize[0],
                  &s.pixels[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
  }
  for (int64_t i = 0; i < count; ++i) {
    s.frame->pts = s.next++;
    s.Send(s.frame.get());
  }
}

void VideoEncoder::Finish() {
  Impl& s = *impl_;
  if (s.done) return;
  try {
    s.Send(nullptr);
    s.Complete();
  } catch (...) {
    Abandon();
    throw;
  }
}

void VideoEncoder::Abandon() noexcept {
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
