#include "platform/render/gl/headless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "classlib/log.h"
#include "platform/render/gl/gl_renderer.h"

namespace platform::render::gl {

namespace {

class Offscreen;
Offscreen& TheOffscreen();

// Copies `pixels` pixels of four bytes with the first and third swapped,
// four at a time in a vector register or two in a 64-bit word where it can
// (`to` may be `from`: each group is read whole before it is written).
void SwapRedAndBlue(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i kept = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0x000000ff);
  for (; i + 4 <= pixels; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
    const __m128i y = _mm_or_si128(_mm_and_si128(x, kept),
                                   _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 16), low),
                                                _mm_slli_epi32(_mm_and_si128(x, low), 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), y);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kKept = 0xff00ff00ff00ff00ull, kLow = 0x000000ff000000ffull;
    for (; i + 2 <= pixels; i += 2) {
      std::uint64_t x;
      std::memcpy(&x, from + i * 4, 8);
      x = (x & kKept) | ((x >> 16) & kLow) | ((x & kLow) << 16);
      std::memcpy(to + i * 4, &x, 8);
    }
  }
  for (; i < pixels; ++i) {
    const std::uint8_t* p = from + i * 4;
    const std::uint8_t b = p[0], g = p[1], r = p[2], a = p[3];
    std::uint8_t* q = to + i * 4;
    q[0] = r, q[1] = g, q[2] = b, q[3] = a;
  }
}

// The process's off-screen context with its renderer and frame buffer.
class Offscreen {
 public:
  // Lets go of the context, its frame buffer and the display.
  void Destroy() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (context_ != EGL_NO_CONTEXT) {
      Current current(display_, context_);
      renderer_.reset();
      FreeTarget();
      current.Release();
      eglDestroyContext(display_, context_);
      context_ = EGL_NO_CONTEXT;
    }
    if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
    display_ = EGL_NO_DISPLAY;
  }

  std::mutex& mutex() { return mutex_; }

  // Makes the context on first use; false when it cannot be made.
  bool Ready() {
    if (!tried_) {
      tried_ = true;
      std::string why;
      if (!Create(why)) {
        classlib::Log::Error("renderer: no off-screen OpenGL context (" + why +
                             "); captures show only the background");
      }
    }
    return context_ != EGL_NO_CONTEXT && renderer_ != nullptr;
  }

  bool Draw(const DrawList& list) {
    if (!Ready()) return false;
    Current current(display_, context_);
    EnsureTarget(list.width, list.height);
    renderer_->Draw(list, target_.framebuffer(), target_.flat());
    glFinish();
    pictureKept_ = false;
    return true;
  }

  bool Render(const DrawList& list, std::vector<std::uint8_t>& rgba) {
    if (!Ready()) return false;
    Current current(display_, context_);
    EnsureTarget(list.width, list.height);
    const bool drawn = renderer_->Draw(list, target_.framebuffer(), target_.flat());
    const std::size_t stride = static_cast<std::size_t>(list.width) * 4;
    const std::size_t size = stride * static_cast<std::size_t>(list.height);
    // A frame not drawn again (just like the last) is the picture kept from
    // the last one read back; one drawn again in part is read back in that
    // part into it.
    int box[4];
    renderer_->DrawnBox(box);
    const bool whole = box[0] == 0 && box[1] == 0 && box[2] == list.width && box[3] == list.height;
    if (drawn && pictureKept_ && read_.size() == size && !whole) {
      const std::size_t boxStride = static_cast<std::size_t>(box[2]) * 4;
      part_.resize(boxStride * static_cast<std::size_t>(box[3]));
      glBindFramebuffer(GL_FRAMEBUFFER, target_.flat());
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(box[0], box[1], box[2], box[3], GL_BGRA, GL_UNSIGNED_BYTE, part_.data());
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      for (int r = 0; r < box[3]; ++r) {
        const std::size_t top = static_cast<std::size_t>(list.height - 1 - (box[1] + r));
        SwapRedAndBlue(part_.data() + static_cast<std::size_t>(r) * boxStride,
                       read_.data() + top * stride + static_cast<std::size_t>(box[0]) * 4,
                       static_cast<std::size_t>(box[2]));
      }
    } else if (drawn || !pictureKept_ || read_.size() != size) {
      // Read in the frame's own order of channels (blue first: a plain copy
      // for the driver) into the kept buffer, then its rows turned top to
      // bottom there (GL's run from the bottom) with red and blue swapped.
      read_.resize(size);
      glBindFramebuffer(GL_FRAMEBUFFER, target_.flat());
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, list.width, list.height, GL_BGRA, GL_UNSIGNED_BYTE, read_.data());
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      const std::size_t rows = static_cast<std::size_t>(list.height), pixels = static_cast<std::size_t>(list.width);
      row_.resize(stride);
      for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = read_.data() + top * stride;
        std::uint8_t* b = read_.data() + bottom * stride;
        std::memcpy(row_.data(), a, stride);
        SwapRedAndBlue(b, a, pixels);
        SwapRedAndBlue(row_.data(), b, pixels);
      }
      if (rows % 2 == 1) {
        std::uint8_t* middle = read_.data() + (rows / 2) * stride;
        SwapRedAndBlue(middle, middle, pixels);
      }
      pictureKept_ = true;
    }
    rgba.assign(read_.begin(), read_.end());
    // A large capture (a super-sized one) does not keep its buffer.
    if (size > kKeptReadBytes) {
      std::vector<std::uint8_t>().swap(read_);
      pictureKept_ = false;
    }
    return true;
  }

 private:
  // Makes the context current for a scope and puts back whatever was.
  class Current {
   public:
    Current(EGLDisplay d, EGLContext c)
        : display_(eglGetCurrentDisplay()), context_(eglGetCurrentContext()), draw_(eglGetCurrentSurface(EGL_DRAW)),
          read_(eglGetCurrentSurface(EGL_READ)) {
      if (context_ != c) {
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c);
        switched_ = true;
        ours_ = d;
      }
    }
    void Release() {
      if (ours_ != EGL_NO_DISPLAY) eglMakeCurrent(ours_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      switched_ = false;
    }
    // Another context that was current comes back; with none, ours stays
    // current for the next capture.
    ~Current() {
      if (switched_ && context_ != EGL_NO_CONTEXT && display_ != EGL_NO_DISPLAY) {
        eglMakeCurrent(display_, draw_, read_, context_);
      }
    }

   private:
    EGLDisplay display_;
    EGLContext context_;
    EGLSurface draw_, read_;
    bool switched_ = false;
    EGLDisplay ours_ = EGL_NO_DISPLAY;
  };

  bool Create(std::string& why) {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr) {
      why = "EGL has no surfaceless platform";
      return false;
    }
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) {
      why = "eglGetPlatformDisplayEXT missing";
      return false;
    }
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      display_ = EGL_NO_DISPLAY;
      why = "EGL display not initialised";
      return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      why = "EGL cannot bind OpenGL";
      return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) {
      why = "no OpenGL 3.3 core context (EGL error " + std::to_string(eglGetError()) + ")";
      return false;
    }
    try {
      Current current(display_, context_);
      renderer_ = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
      why = e.what();
      eglDestroyContext(display_, context_);
      context_ = EGL_NO_CONTEXT;
      return false;
    }
    // Registered after the driver's own exit handlers (set up while the
    // display was initialised), so it runs before them.
    std::atexit([] { TheOffscreen().Destroy(); });
    return true;
  }

  void EnsureTarget(int w, int h) {
    if (target_.Ensure(w, h)) pictureKept_ = false;
  }

  void FreeTarget() {
    target_.Free();
    pictureKept_ = false;
  }

  std::mutex mutex_;
  bool tried_ = false;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  std::unique_ptr<Renderer> renderer_;
  // The frame drawn (with depth through framebuffer(), without through flat()).
  FrameTarget target_;
  // The picture as read back (rows top to bottom, red first), kept for the
  // next frame up to a full-HD frame.
  static constexpr std::size_t kKeptReadBytes = std::size_t{1920} * 1080 * 4;
  std::vector<std::uint8_t> read_;
  std::vector<std::uint8_t> row_;  // a row put aside while two are swapped
  std::vector<std::uint8_t> part_;  // the part of a frame drawn again in part, as read
  // Whether read_ holds the picture of the frame last drawn.
  bool pictureKept_ = false;
};

Offscreen& TheOffscreen() {
  static Offscreen* offscreen = new Offscreen();  // emptied at exit (Destroy), never freed
  return *offscreen;
}

}  // namespace

bool RenderOffscreen(const DrawList& list, std::vector<std::uint8_t>& rgba) {
  Offscreen& o = TheOffscreen();
  std::lock_guard<std::mutex> lock(o.mutex());
  return o.Render(list, rgba);
}

bool DrawOffscreen(const DrawList& list) {
  Offscreen& o = TheOffscreen();
  std::lock_guard<std::mutex> lock(o.mutex());
  return o.Draw(list);
}

bool OffscreenAvailable() {
  Offscreen& o = TheOffscreen();
  std::lock_guard<std::mutex> lock(o.mutex());
  return o.Ready();
}

}  // namespace platform::render::gl
