/*
 * Runs one FFmpeg encoder from pixels to packets. The constructor opens the encoder and allocates
 * one frame that all pictures share. The caller fills the buffer from Pixels(), and Encode
 * converts it into that frame once, then sends the frame under each frame number asked for. Drain
 * sends the end marker, after which the encoder takes no more frames. FFmpeg failures become
 * CaptureErrors that begin with the context text.
 */
#include "capture/video/video_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstring>

#include "capture/capture.h"
#include "capture/video/video_colour.h"

namespace tolmerak {

std::string AvError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// FFmpeg's free functions take the pointer's address so they can null it; here that clears only
// the parameter.
void PacketFree::operator()(AVPacket* p) const { av_packet_free(&p); }

namespace {

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

struct Recipe {
  const char* codec;
  AVPixelFormat pixels;
};

// The RGB format has the same layout in memory as the 0x00RRGGBB pixels, so Convert can copy its
// rows unchanged; the YUV 4:2:0 formats need a colour conversion.
Recipe RecipeOf(VideoFormat format) {
  switch (format) {
    case VideoFormat::kMp4:
      return {"libx264", AV_PIX_FMT_YUV420P};
    case VideoFormat::kWebm:
      return {"libvpx-vp9", AV_PIX_FMT_YUV420P};
    case VideoFormat::kMkv:
      break;
  }
  return {"libx264rgb", AV_PIX_FMT_0RGB32};
}

void Configure(AVCodecContext& codec, const VideoSettings& settings) {
  codec.width = settings.width;
  codec.height = settings.height;
  // The time base is the inverse of the frame rate, so a pts is simply a frame number: at 30/1 a
  // tick lasts 1/30 s and frame 45 is shown at 1.5 s.
  codec.time_base = {static_cast<int>(settings.rate.den), static_cast<int>(settings.rate.num)};
  codec.framerate = {static_cast<int>(settings.rate.num), static_cast<int>(settings.rate.den)};
  codec.sample_aspect_ratio = {1, 1};
  void* own = codec.priv_data;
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
      codec.bit_rate = 0;  // quality alone decides
      break;
    case VideoFormat::kMkv:
      // Quantiser 0 on the RGB planes is lossless; the faster preset costs little size here.
      av_opt_set(own, "preset", "veryfast", 0);
      av_opt_set(own, "qp", "0", 0);
      codec.color_primaries = AVCOL_PRI_BT709;
      codec.color_trc = AVCOL_TRC_IEC61966_2_1;
      codec.colorspace = AVCOL_SPC_RGB;
      codec.color_range = AVCOL_RANGE_JPEG;
      // Returns early because the tags below describe limited-range YUV, while these planes stay
      // full-range RGB.
      return;
  }
  // These tags must agree with what ToYuv420Bt709 computes (BT.709, luma 16 to 235), or players
  // show wrong colours.
  codec.color_primaries = AVCOL_PRI_BT709;
  codec.color_trc = AVCOL_TRC_BT709;
  codec.colorspace = AVCOL_SPC_BT709;
  codec.color_range = AVCOL_RANGE_MPEG;
}

}  // namespace

struct VideoCodec::Impl {
  [[noreturn]] void Fail(const char* what, int error) const {
    throw CaptureError(context + ": " + what + ": " + AvError(error));
  }
  void Check(int result, const char* what) const {
    if (result < 0) Fail(what, result);
  }
  // Hands the encoder a frame (or, with none, the end) and takes every packet it gives back.
  void Send(AVFrame* toEncode, std::vector<Packet>& out) {
    // One frame may yield no packet or several, since encoders hold frames back. Reading until
    // EAGAIN (more input wanted) or EOF (drained) leaves no output waiting that could make the
    // next send be refused.
    Check(avcodec_send_frame(codec.get(), toEncode), "encoding");
    for (;;) {
      Packet packet(av_packet_alloc());
      if (!packet) Fail("memory", AVERROR(ENOMEM));
      const int got = avcodec_receive_packet(codec.get(), packet.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      Check(got, "encoding");
      out.push_back(std::move(packet));
    }
  }

  // The pixels into the frame, in the codec's own form.
  void Convert() {
    AVFrame& f = *frame;
    // The encoder may still hold a reference to the buffers of a frame sent earlier; this gives
    // the frame new ones in that case, so that picture is not overwritten.
    Check(av_frame_make_writable(&f), "memory");
    const int w = settings.width, h = settings.height;
    if (f.format == AV_PIX_FMT_YUV420P) {
      ToYuv420Bt709(pixels.data(), w, h, w,
                    {f.data[0], f.linesize[0], f.data[1], f.linesize[1], f.data[2], f.linesize[2]});
    } else {
      // Copied row by row because linesize may include padding: a row 322 pixels wide fills 1288
      // bytes, but the next may start later.
      for (int y = 0; y < h; ++y)
        std::memcpy(f.data[0] + static_cast<ptrdiff_t>(y) * f.linesize[0],
                    &pixels[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
    }
    converted = true;
  }

  VideoSettings settings;
  std::string context;
  std::unique_ptr<AVCodecContext, CodecContextFree> codec;
  std::unique_ptr<AVFrame, FrameFree> frame;
  std::vector<uint32_t> pixels;
  bool converted = false;  // the pixels are in the frame
};

VideoCodec::VideoCodec(const VideoSettings& settings, bool globalHeader, int threads,
                       const std::string& context)
    : impl_(std::make_unique<Impl>()) {
  av_log_set_level(AV_LOG_ERROR);
  Impl& s = *impl_;
  s.settings = settings;
  s.context = context;
  const Recipe recipe = RecipeOf(settings.format);
  const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.codec);
  if (!encoder)
    s.Fail((std::string("no encoder ") + recipe.codec).c_str(), AVERROR_ENCODER_NOT_FOUND);
  s.codec.reset(avcodec_alloc_context3(encoder));
  if (!s.codec) s.Fail("memory", AVERROR(ENOMEM));
  s.codec->pix_fmt = recipe.pixels;
  s.codec->thread_count = threads;
  Configure(*s.codec, settings);
  // Must be set before the encoder is opened, which is when the headers are put in extradata for
  // Headers().
  if (globalHeader) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  s.Check(avcodec_open2(s.codec.get(), encoder, nullptr), "the encoder");

  s.frame.reset(av_frame_alloc());
  if (!s.frame) s.Fail("memory", AVERROR(ENOMEM));
  AVFrame& f = *s.frame;
  f.format = s.codec->pix_fmt;
  f.width = settings.width;
  f.height = settings.height;
  f.color_primaries = s.codec->color_primaries;
  f.color_trc = s.codec->color_trc;
  f.colorspace = s.codec->colorspace;
  f.color_range = s.codec->color_range;
  // Needs the format and size set above, from which it works out the planes and their line sizes.
  s.Check(av_frame_get_buffer(s.frame.get(), 0), "memory");
  s.pixels.assign(static_cast<size_t>(settings.width) * settings.height, 0);
}

VideoCodec::~VideoCodec() = default;

const AVCodecContext& VideoCodec::Context() const { return *impl_->codec; }

std::span<const uint8_t> VideoCodec::Headers() const {
  const AVCodecContext& c = *impl_->codec;
  if (!c.extradata) return {};
  return {c.extradata, static_cast<size_t>(c.extradata_size)};
}

std::span<uint32_t> VideoCodec::Pixels() {
  // Asking for the buffer is what marks the frame as stale. Call this again for each new picture:
  // writes through a span kept from before the last Encode would not be converted.
  impl_->converted = false;
  return impl_->pixels;
}

void VideoCodec::Encode(int64_t first, int64_t count, std::vector<Packet>& out) {
  Impl& s = *impl_;
  // A picture held over several calls is converted only for the first of them.
  if (!s.converted) s.Convert();
  for (int64_t i = 0; i < count; ++i) {
    // Encode(10, 3, out) sends the same picture as frames 10, 11 and 12.
    s.frame->pts = first + i;
    s.Send(s.frame.get(), out);
  }
}

void VideoCodec::Drain(std::vector<Packet>& out) { impl_->Send(nullptr, out); }

}  // namespace tolmerak
