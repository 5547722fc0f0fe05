/*
 * Puts a finished 32-bit picture on the window in one of two ways, behind one interface. The
 * caller takes room from Begin, fills it with pixels in Format's layout and calls Show, which fits
 * the picture to the window's present size and blackens the rest. SurfacePresenter keeps the
 * picture in its own memory and scales it into the frame buffer; RendererPresenter writes into a
 * streaming texture and leaves the scaling to SDL. Both keep the last picture, so Show can be
 * repeated without Begin. The functions at the end pick and build a presenter.
 */
#include "host/window/presenter.h"

#include <algorithm>
#include <cstdio>

#include "host/window/renderer_choice.h"
#include "scaling/picture_scale.h"
#include "scaling/window_layout.h"

namespace tolmerak {
namespace {

// Black everywhere in `surface` outside `rect`.
void FillBars(SDL_Surface& surface, ScreenRect rect) {
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, surface.w, rect.y},                                       // above
      {0, rect.y + rect.h, surface.w, surface.h - rect.y - rect.h},    // below
      {0, rect.y, rect.x, rect.h},                                     // left
      {rect.x + rect.w, rect.y, surface.w - rect.x - rect.w, rect.h},  // right
  };
  // Where the picture reaches the window's edge the bar has no width or height and is skipped.
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
}

class SurfacePresenter : public Presenter {
 public:
  // The window must have a 32-bit frame buffer.
  SurfacePresenter(SDL_Window& window, Scaling scaling) : window_(window), scaling_(scaling) {
    // A format held here, apart from the surface's: SDL replaces the surface after a resize, while
    // Format must stay valid and Show needs the first format to compare with.
    format_.reset(SDL_AllocFormat(SDL_GetWindowSurface(&window_)->format->format));
    if (!format_) throw NoDisplay(std::string("cannot open a window: ") + SDL_GetError());
  }

  const SDL_PixelFormat& Format() const override { return *format_; }

  std::span<uint32_t> Begin(int width, int height, int& pitch) override {
    width_ = width;
    height_ = height;
    // Resizing may move the pixels, so room from an earlier Begin must not be used any more.
    picture_.resize(static_cast<size_t>(width) * height);
    pitch = width;
    return picture_;
  }

  void Show() override {
    SDL_Surface* surface = SDL_GetWindowSurface(&window_);  // made anew after a resize
    if (!surface) return;
    if (surface->format->format != format_->format) {
      // The display changed its depth: redo the picture's colours next time.
      std::fprintf(stderr, "tolmerak: the window's pixel format changed\n");
      return;
    }
    const ScreenRect rect = PictureRect(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    FillBars(*surface, rect);
    // Both are 0 until the first Begin; until then there is no picture to scale.
    if (width_ > 0 && height_ > 0) {
      // SDL counts the pitch in bytes, the scalers in pixels: 2560 bytes are 640 pixels. The
      // division holds because only 32-bit formats get this far.
      const int pitch = surface->pitch / 4;
      std::span<uint32_t> out(static_cast<uint32_t*>(surface->pixels),
                              static_cast<size_t>(pitch) * surface->h);
      if (scaling_ == Scaling::kSharp)
        sharp_.Scale(picture_, width_, height_, width_, out, pitch, rect);
      else
        ScaleNearest(picture_, width_, height_, width_, out, pitch, rect);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(&window_);
  }

  std::string Name() const override { return "software"; }

 private:
  SDL_Window& window_;
  Scaling scaling_;
  SharpScaler sharp_;
  FormatHandle format_;
  std::vector<uint32_t> picture_;
  int width_ = 0;
  int height_ = 0;
};

// Draws through an SDL renderer that it owns. Textures are kept from frame to frame and made again
// only when their size changes or the device was reset.
class RendererPresenter : public Presenter {
 public:
  // Takes over a renderer made for the window.
  RendererPresenter(RendererHandle renderer, Scaling scaling)
      : renderer_(std::move(renderer)), scaling_(scaling) {
    // Textures in the format the renderer takes without conversion.
    Uint32 pixelFormat = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    // If the renderer can't be asked, ARGB8888, the scaling asked for and an empty name stay.
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
      name_ = info.name;
      // Sharp scaling enlarges into a texture of the renderer's; without those, nearest.
      if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) scaling_ = Scaling::kNearest;
      for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        const Uint32 candidate = info.texture_formats[i];
        // Begin hands the pixels out as uint32_t, so YUV (FourCC) and palette formats and those of
        // other sizes are passed over; the first that fits is taken.
        if (!SDL_ISPIXELFORMAT_FOURCC(candidate) && !SDL_ISPIXELFORMAT_INDEXED(candidate) &&
            SDL_BYTESPERPIXEL(candidate) == 4) {
          pixelFormat = candidate;
          break;
        }
      }
    }
    format_.reset(SDL_AllocFormat(pixelFormat));
    if (!format_) throw NoDisplay(std::string("cannot open a window: ") + SDL_GetError());
  }

  const SDL_PixelFormat& Format() const override { return *format_; }

  std::span<uint32_t> Begin(int width, int height, int& pitch) override {
    // After a failed creation texture_ is null, so the next Begin tries again even at the same
    // size.
    if (!texture_ || width != width_ || height != height_) {
      texture_.reset(SDL_CreateTexture(renderer_.get(), format_->format,
                                       SDL_TEXTUREACCESS_STREAMING, width, height));
      if (!texture_) return {};
      SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
      width_ = width;
      height_ = height;
    }
    void* pixels = nullptr;
    int pitchBytes = 0;
    // The lock is for writing only: the old pixels need not be there, so the caller has to fill
    // the whole picture.
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitchBytes) != 0) return {};
    locked_ = true;
    pitch = pitchBytes / 4;
    return {static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch) * height};
  }

  void Show() override {
    Draw();
    SDL_RenderPresent(renderer_.get());
  }

  std::string Name() const override { return name_; }

  void DeviceReset() override {
    // The lock went with the texture; left set, it would make Draw unlock a null one. Until the
    // next Begin makes a new texture, Show gives a black window.
    locked_ = false;
    texture_.reset();
    enlarged_.reset();
  }

 private:
  void Draw() {
    // Unlocking hands the new pixels to the renderer and must come before the texture is drawn. A
    // repeated Show finds nothing locked and draws the old texture again.
    if (locked_) {
      SDL_UnlockTexture(texture_.get());
      locked_ = false;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const ScreenRect rect = PictureRect(width, height);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    // Clears the whole window, which makes the bars black and also covers the case of no picture.
    SDL_RenderClear(renderer_.get());
    if (!texture_ || rect.w <= 0 || rect.h <= 0) return;
    const SDL_Rect destination{rect.x, rect.y, rect.w, rect.h};
    SDL_Texture* enlarged = scaling_ == Scaling::kSharp ? Enlarged(rect) : nullptr;
    SDL_RenderCopy(renderer_.get(), enlarged ? enlarged : texture_.get(), nullptr, &destination);
  }

  // For sharp scaling: the picture enlarged by whole numbers (nearest), in a texture that is
  // then drawn onto `rect` with linear filtering. Null where the enlargement is `rect` itself
  // or can't be had; the picture is then drawn with nearest sampling.
  SDL_Texture* Enlarged(ScreenRect rect) {
    // With a factor of 2 both ways, 640 × 400 becomes 1280 × 800. If `rect` is just that size, one
    // nearest copy does the same work and null is returned.
    const int w = width_ * SharpFactor(width_, rect.w);
    const int h = height_ * SharpFactor(height_, rect.h);
    if (w == rect.w && h == rect.h) return nullptr;
    if (!enlarged_ || w != enlargedWidth_ || h != enlargedHeight_) {
      enlarged_.reset(
          SDL_CreateTexture(renderer_.get(), format_->format, SDL_TEXTUREACCESS_TARGET, w, h));
      if (!enlarged_) return nullptr;
      SDL_SetTextureScaleMode(enlarged_.get(), SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(enlarged_.get(), SDL_BLENDMODE_NONE);
      enlargedWidth_ = w;
      enlargedHeight_ = h;
    }
    // The enlargement is redrawn at each call, even when its texture is reused, since the picture
    // may have changed.
    if (SDL_SetRenderTarget(renderer_.get(), enlarged_.get()) != 0) return nullptr;
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    // Back to the window: otherwise Draw's copy would go into the enlarged texture instead of onto
    // the screen.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return enlarged_.get();
  }

  // Declared before the textures so that it is destroyed after them: destroying an SDL renderer
  // frees its textures too, and their handles would then free them a second time.
  RendererHandle renderer_;
  Scaling scaling_;
  FormatHandle format_;
  TextureHandle texture_;
  TextureHandle enlarged_;
  int width_ = 0;
  int height_ = 0;
  int enlargedWidth_ = 0;
  int enlargedHeight_ = 0;
  bool locked_ = false;
  std::string name_;
};

// The program's own scaler into the window's frame buffer, where the window has one of 32-bit
// pixels in plain memory.
std::unique_ptr<Presenter> OwnScaler(SDL_Window& window, Scaling scaling) {
  // Plain memory shared with the display, not a texture of an SDL renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SurfacePresenter writes whole uint32_t pixels, so a window of another depth, say 16 bits, gets
  // null here.
  if (SDL_Surface* surface = SDL_GetWindowSurface(&window);
      surface && surface->format->BytesPerPixel == 4)
    return std::make_unique<SurfacePresenter>(window, scaling);
  return nullptr;
}

RendererHandle MakeRenderer(SDL_Window& window, int index, Uint32 flags) {
  RendererHandle renderer(SDL_CreateRenderer(&window, index, flags));
  if (!renderer) throw NoDisplay(std::string("cannot open a window: ") + SDL_GetError());
  return renderer;
}

}  // namespace

std::unique_ptr<Presenter> MakeAcceleratedPresenter(SDL_Window& window, Scaling scaling) {
  RendererHandle renderer(SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED));
  // Asked straight after creation, while an OpenGL renderer's context is still current. On null
  // the handle destroys the renderer, which frees the window for another.
  if (!renderer || RendersInSoftware(*renderer)) return nullptr;
  return std::make_unique<RendererPresenter>(std::move(renderer), scaling);
}

std::unique_ptr<Presenter> MakePresenter(SDL_Window& window, const std::string& name,
                                         Scaling scaling) {
  if (name == "software") {
    if (auto own = OwnScaler(window, scaling)) return own;
    // A display without frame buffers of its own (Wayland): SDL's renderer will do.
    return std::make_unique<RendererPresenter>(MakeRenderer(window, -1, 0), scaling);
  }
  int index = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) index = i;
  }
  // -1 must not reach SDL_CreateRenderer, which would take it as leave to choose any driver.
  if (index < 0) throw NoDisplay(UnknownRenderer(name));
  return std::make_unique<RendererPresenter>(MakeRenderer(window, index, 0), scaling);
}

}  // namespace tolmerak
