#pragma once
// The game in a window on the desktop: an SDL2 window with an OpenGL 3.3
// core context (resizable, vsync where the display has it, high-DPI aware).
// Each frame it takes the window's events into the engine's input, runs the
// frame and draws it with the renderer into the window. The screen the game
// sees is the window's drawable, in pixels; F11 toggles full screen; closing
// the window quits as Application::Quit does. The audio device (48 kHz
// stereo) opens with the window and pulls the audio mixer; without one the
// game runs silent.
//
// Main-thread only; one window at a time, on the current device.
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace platform::window {

struct WindowOptions {
  std::string title = "Towers";
  int width = 1280, height = 720;  // the window's size, in the desktop's points
  bool fullScreen = false;
  // In a run as fast as possible, a frame that showed nothing new (a still
  // screen) waits up to this long for the window's next event, so that a
  // still screen does not spin through thousands of frames a second; 0: it
  // does not wait.
  int stillFrameWaitMs = 10;
};

class Window {
 public:
  // Opens the window; null, with the reason in `error`, when there is no
  // display or no OpenGL 3.3 context. The screen takes the drawable's size.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The engine's main loop in the window (Engine::Run): before each frame the
  // last one is drawn and shown, then the window's events are taken (at most
  // kMaxEventsPerFrame), then `options.stop` is asked. Paced by vsync where
  // the display has it, else at `options.framesPerSecond` (0: as fast as
  // possible, a still screen's frames waiting for events as
  // WindowOptions::stillFrameWaitMs says).
  int Run(RunOptions options);

  // Draws the current device's frame into the window and shows it.
  void Present();
  // Takes the window's pending events into the engine's input; a resize
  // changes the screen's size. Returns false once the window was closed.
  bool Pump();
  void ToggleFullScreen();

  // Whether the last Present showed a frame (false: the window already
  // showed that picture, and nothing was copied or swapped).
  bool lastFrameShown() const;
  bool vsync() const;
  bool fullScreen() const;
  int drawableWidth() const;
  int drawableHeight() const;

  static constexpr int kMaxEventsPerFrame = 256;

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::window
