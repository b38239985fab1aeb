#include "platform/window/window.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef TOWERS_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "classlib/log.h"
#include "platform/audio/mixer.h"
#include "platform/core/device.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/window/sdl_input.h"

// Last: Xlib's names (Window, None, Bool) are macros and types of its own.
#ifdef TOWERS_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform::window {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<render::gl::Renderer> renderer;
  // The frame is drawn here and copied to the window (see PresentCurrentFrame).
  std::unique_ptr<render::gl::FrameTarget> target;
  InputTranslator input;
  WindowGeometry geometry;
  bool vsync = false;
  // The swap keeps the back buffer's picture (asked for where the surface
  // offers it): a frame then copies only what changed since the last one.
  bool keepsBack = false;
  // The size of the frame last copied into the back buffer and shown (0: none
  // since the surface was made or changed size), and whether the window must
  // show it again (it was uncovered or newly shown).
  int presentedWidth = 0, presentedHeight = 0;
  bool showAgain = true;
  bool lastShown = false;
  int stillFrameWaitMs = 0;
#ifdef TOWERS_HAVE_X11
  // Where the context draws in software on X, the swap would send the whole
  // frame to the display: the part to show is read and put into the window
  // itself instead (the same pixels, blue first as the window's visual).
  ::Display* xDisplay = nullptr;
  ::Window xWindow = 0;
  ::Visual* xVisual = nullptr;
  GC xGc = nullptr;
  std::vector<unsigned char> xPixels;

  void OpenX() {
    if (!render::gl::DrawsInSoftware()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    XWindowAttributes a;
    if (display == nullptr || XGetWindowAttributes(display, info.info.x11.window, &a) == 0) return;
    // A 24-bit visual whose pixels are 32 bits, blue in the lowest byte.
    bool fourBytes = false;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
      for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24 && formats[i].bits_per_pixel == 32) fourBytes = true;
      XFree(formats);
    }
    if (!fourBytes || a.depth != 24 || a.visual == nullptr || a.visual->red_mask != 0xff0000 ||
        a.visual->green_mask != 0xff00 || a.visual->blue_mask != 0xff || ImageByteOrder(display) != LSBFirst)
      return;
    xGc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    if (xGc == nullptr) return;
    xDisplay = display;
    xWindow = info.info.x11.window;
    xVisual = a.visual;
  }

  // Puts `box` (x, y from the bottom) of the drawn frame into the window;
  // false when it could not.
  bool PutX(const int box[4], int height) {
    xPixels.resize(static_cast<std::size_t>(box[2]) * static_cast<std::size_t>(box[3]) * 4);
    render::gl::ReadFrame(*target, box, xPixels.data());
    XImage* image = XCreateImage(xDisplay, xVisual, 24, ZPixmap, 0, reinterpret_cast<char*>(xPixels.data()),
                                 static_cast<unsigned>(box[2]), static_cast<unsigned>(box[3]), 32, box[2] * 4);
    if (image == nullptr) return false;
    XPutImage(xDisplay, xWindow, xGc, image, 0, 0, box[0], height - box[1] - box[3], static_cast<unsigned>(box[2]),
              static_cast<unsigned>(box[3]));
    image->data = nullptr;  // the pixels stay ours
    XDestroyImage(image);
    XFlush(xDisplay);
    return true;
  }

  void CloseX() {
    if (xGc != nullptr) XFreeGC(xDisplay, xGc);
    xGc = nullptr;
    xDisplay = nullptr;
  }
#endif
  bool closed = false;
  bool videoStarted = false;
  SDL_AudioDeviceID audioDevice = 0;
  int refreshRate = 60;
  // The screen size this window last gave the game (a different size on the
  // screen means the game asked for one: the window follows).
  int shownWidth = 0, shownHeight = 0;

  void Measure() {
    SDL_GetWindowSize(window, &geometry.windowWidth, &geometry.windowHeight);
    SDL_GL_GetDrawableSize(window, &geometry.drawableWidth, &geometry.drawableHeight);
    geometry.windowWidth = std::max(1, geometry.windowWidth);
    geometry.windowHeight = std::max(1, geometry.windowHeight);
    geometry.drawableWidth = std::max(1, geometry.drawableWidth);
    geometry.drawableHeight = std::max(1, geometry.drawableHeight);
    // The surface the context draws into has the last word: where no window
    // manager acts on a full-screen request (a bare X server), SDL takes
    // the display's size for the window while the window keeps its own, and
    // a frame drawn for the display would show cropped. The window's points
    // keep their ratio to the pixels.
    int w = 0, h = 0;
    if (!SurfaceSize(w, h) || (w == geometry.drawableWidth && h == geometry.drawableHeight)) return;
    geometry.windowWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * geometry.windowWidth /
                                                                     geometry.drawableWidth)));
    geometry.windowHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * geometry.windowHeight /
                                                                      geometry.drawableHeight)));
    geometry.drawableWidth = w;
    geometry.drawableHeight = h;
  }

  // The size of the window's EGL surface, in pixels (false without one).
  bool SurfaceSize(int& w, int& h) const {
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) return false;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint ew = 0, eh = 0;
    if (eglQuerySurface(display, surface, EGL_WIDTH, &ew) != EGL_TRUE ||
        eglQuerySurface(display, surface, EGL_HEIGHT, &eh) != EGL_TRUE || ew <= 0 || eh <= 0)
      return false;
    w = ew;
    h = eh;
    return true;
  }

  // Asks the window's surface to keep its back buffer over a swap; true
  // when it does.
  bool KeepBackBuffer() {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint config = 0, types = 0, count = 0;
    EGLConfig chosen = nullptr;
    if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &config) != EGL_TRUE) return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, config, EGL_NONE};
    if (eglChooseConfig(display, wanted, &chosen, 1, &count) != EGL_TRUE || count != 1 ||
        eglGetConfigAttrib(display, chosen, EGL_SURFACE_TYPE, &types) != EGL_TRUE ||
        (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0)
      return false;
    EGLint behaviour = 0;
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
           behaviour == EGL_BUFFER_PRESERVED;
  }

  bool FullScreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

  // The screen takes the drawable's size when it changed.
  void ShowSize() {
    Measure();
    if (geometry.drawableWidth == shownWidth && geometry.drawableHeight == shownHeight &&
        Screen::width() == shownWidth && Screen::height() == shownHeight)
      return;
    shownWidth = geometry.drawableWidth;
    shownHeight = geometry.drawableHeight;
    Screen::SetResolution(shownWidth, shownHeight, FullScreen());
  }

  // The game set another screen size itself (a script's `size`): the window
  // takes it, in its own points.
  void FollowScreen() {
    if (shownWidth == 0 || (Screen::width() == shownWidth && Screen::height() == shownHeight) || FullScreen()) return;
    const double sx = static_cast<double>(geometry.windowWidth) / geometry.drawableWidth;
    const double sy = static_cast<double>(geometry.windowHeight) / geometry.drawableHeight;
    SDL_SetWindowSize(window, std::max(1, static_cast<int>(std::lround(Screen::width() * sx))),
                      std::max(1, static_cast<int>(std::lround(Screen::height() * sy))));
    shownWidth = Screen::width();
    shownHeight = Screen::height();
    Measure();
  }

  // The sound: SDL's audio device, 48 kHz stereo floats, pulling the mixer
  // on SDL's audio thread. Without a device the game runs silent.
  static void Pull(void*, Uint8* stream, int bytes) {
    audio::Mixer::Get().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }

#ifdef TOWERS_HAVE_ALSA
  // ALSA's library writes a line to stderr for each place it looks for a
  // sound card in vain; while SDL looks for a device those lines are left
  // out (the outcome is said in one line).
  static void AlsaSilent(const char*, int, const char*, int, const char*, ...) {}
  struct QuietAlsa {
    QuietAlsa() { snd_lib_error_set_handler(&AlsaSilent); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
  };
#else
  struct QuietAlsa {
    QuietAlsa() {}
  };
#endif

  void OpenAudio() {
    std::string failure;
    {
      QuietAlsa quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("SDL's audio did not start (") + SDL_GetError() + ")";
      } else {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = audio::Mixer::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Impl::Pull;
        // SDL converts to what the device takes.
        audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audioDevice == 0) {
          failure = std::string("no audio device (") + SDL_GetError() + ")";
          SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
      }
    }
    if (!failure.empty()) {
      classlib::Log::Warning("no sound: " + failure);
      return;
    }
    SDL_PauseAudioDevice(audioDevice, 0);
  }

  void CloseAudio() {
    if (audioDevice == 0) return;
    SDL_CloseAudioDevice(audioDevice);  // waits for a running callback to end
    audioDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Close() {
    if (closed) return;
    closed = true;
    CloseAudio();
    if (!Application::quitRequested()) Application::Quit(0);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  Impl& m = *w->impl_;
  // On X11 the window's context is made through EGL, as the off-screen one
  // of the screen captures is, so that the two can take turns on one thread.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Without a desktop's display SDL would fall back to drawing nowhere; a
  // driver named in SDL_VIDEODRIVER (a console's, say) is still tried.
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  const bool named = wanted != nullptr && *wanted != '\0';
  if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Only the desktop that is there is tried.
  if (!named && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!named && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  m.videoStarted = true;
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (driver == "offscreen" || driver == "dummy")) {
    error = "no display to open a window on (only SDL's '" + driver + "' driver started)";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(16, options.width), std::max(16, options.height), flags);
  if (m.window == nullptr) {
    error = std::string("the window could not be opened (") + SDL_GetError() + ")";
    return nullptr;
  }
  // The OpenGL library the window loaded stays loaded to the end of the
  // process (closing the window does not unload the driver).
  SDL_GL_LoadLibrary(nullptr);
  SDL_SetWindowMinimumSize(m.window, 320, 180);
  m.context = SDL_GL_CreateContext(m.window);
  if (m.context == nullptr) {
    error = std::string("no OpenGL 3.3 core context for the window (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  m.vsync = SDL_GL_SetSwapInterval(1) == 0;
  m.keepsBack = m.KeepBackBuffer();
  m.stillFrameWaitMs = std::clamp(options.stillFrameWaitMs, 0, 1000);
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(m.window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    m.refreshRate = std::clamp(mode.refresh_rate, 24, 500);
  try {
    m.renderer = std::make_unique<render::gl::Renderer>();
    m.target = std::make_unique<render::gl::FrameTarget>();
  } catch (const std::exception& e) {
    error = std::string("the renderer could not start in the window (") + e.what() + ")";
    return nullptr;
  }
#ifdef TOWERS_HAVE_X11
  m.OpenX();
#endif
  m.OpenAudio();
  SDL_StartTextInput();
  Input::set_mouseAsTouch(true);
  m.ShowSize();
  classlib::Log::Info(std::string("window (") + SDL_GetCurrentVideoDriver() + "): " + std::to_string(m.geometry.drawableWidth) + "x" +
                      std::to_string(m.geometry.drawableHeight) + " pixels, " +
                      (m.vsync ? "vsync at " + std::to_string(m.refreshRate) + " Hz" : std::string("no vsync")));
  return w;
}

Window::~Window() {
  Impl& m = *impl_;
  m.CloseAudio();
  if (m.context != nullptr) {
    SDL_GL_MakeCurrent(m.window, m.context);
#ifdef TOWERS_HAVE_X11
    m.CloseX();
#endif
    m.target.reset();
    m.renderer.reset();
    SDL_GL_MakeCurrent(m.window, nullptr);
    SDL_GL_DeleteContext(m.context);
  }
  if (m.window != nullptr) SDL_DestroyWindow(m.window);
  if (m.videoStarted) {
    SDL_StopTextInput();
    // SDL's video stays started (a later window starts again at once): its
    // display and OpenGL libraries stay loaded to the end of the process,
    // so what they keep to the end is seen as theirs.
    Input::set_mouseAsTouch(false);
  }
}

void Window::Present() {
  Impl& m = *impl_;
  m.lastShown = false;
  if (m.closed) return;
  SDL_GL_MakeCurrent(m.window, m.context);
  const int w = m.geometry.drawableWidth, h = m.geometry.drawableHeight;
#ifdef TOWERS_HAVE_X11
  if (m.xDisplay != nullptr) {
    // The window shows the last frame put, at this size, unless uncovered.
    const bool shows = m.presentedWidth == w && m.presentedHeight == h && !m.showAgain;
    int box[4];
    m.lastShown = render::gl::DrawCurrentFrameInto(*m.renderer, *m.target, w, h, shows, box);
    // A frame that could not be put leaves the window showing something
    // older: the next one puts the whole frame.
    m.showAgain = m.lastShown && !m.PutX(box, h);
    m.presentedWidth = w;
    m.presentedHeight = h;
    return;
  }
#endif
  // A back buffer kept over the swap, at the size last shown, still holds
  // the last frame: only what changed is copied, and a frame just like the
  // last is not shown again (unless the window was uncovered).
  const bool kept = m.keepsBack && m.presentedWidth == w && m.presentedHeight == h;
  const bool copied = render::gl::PresentCurrentFrame(*m.renderer, *m.target, w, h, kept);
  m.lastShown = copied || m.showAgain;
  if (!m.lastShown) return;
  SDL_GL_SwapWindow(m.window);
  m.presentedWidth = w;
  m.presentedHeight = h;
  m.showAgain = false;
}

bool Window::Pump() {
  Impl& m = *impl_;
  if (m.closed) return false;
  m.FollowScreen();
  m.ShowSize();
  m.input.BeginFrame();
  SDL_PumpEvents();
  SDL_Event e;
  for (int n = 0; n < kMaxEventsPerFrame; ++n) {
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
    // A release of what went down in this frame waits in the queue.
    if (m.input.MustWait(e)) break;
    SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    switch (e.type) {
      case SDL_QUIT:
        m.Close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.Close();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Engine::SetApplicationFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Engine::SetApplicationFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.ShowSize();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          m.showAgain = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          if (!e.key.repeat) ToggleFullScreen();
          break;
        }
        m.input.Apply(e, m.geometry);
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym != SDLK_F11) m.input.Apply(e, m.geometry);
        break;
      default:
        m.input.Apply(e, m.geometry);
        break;
    }
    if (m.closed) break;
  }
  m.ShowSize();
  return !m.closed;
}

void Window::ToggleFullScreen() {
  Impl& m = *impl_;
  SDL_SetWindowFullscreen(m.window, m.FullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  m.shownWidth = 0;  // the screen takes the new size (and the full-screen flag)
  m.presentedWidth = m.presentedHeight = 0;  // the surface may be made anew
  m.showAgain = true;
  m.ShowSize();
}

int Window::Run(RunOptions options) {
  Impl& m = *impl_;
  // Real time: each frame waits for the display's refresh where vsync holds,
  // and the loop's pace matches it; as fast as possible: no vsync.
  if (options.framesPerSecond > 0) {
    if (m.vsync) options.framesPerSecond = static_cast<float>(m.refreshRate);
  } else {
    SDL_GL_MakeCurrent(m.window, m.context);
    SDL_GL_SetSwapInterval(0);
  }
  const std::function<bool()> inner = options.stop;
  const int stillWait = options.framesPerSecond > 0 ? 0 : m.stillFrameWaitMs;
  options.stop = [this, inner, stillWait] {
    Present();
    // A still screen waits for what may change it (an event ends the wait).
    if (stillWait > 0 && !impl_->lastShown) SDL_WaitEventTimeout(nullptr, stillWait);
    if (!Pump()) return true;
    return inner ? inner() : false;
  };
  return Engine::Run(options);
}

bool Window::lastFrameShown() const { return impl_->lastShown; }
bool Window::vsync() const { return impl_->vsync; }
bool Window::fullScreen() const { return impl_->FullScreen(); }
int Window::drawableWidth() const { return impl_->geometry.drawableWidth; }
int Window::drawableHeight() const { return impl_->geometry.drawableHeight; }

}  // namespace platform::window
