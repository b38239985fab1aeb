// towers_x_probe: what the window tests need of the X display that xdotool
// does not give: a picture of the whole screen as a PNG file, and a window
// closed the way a desktop's close button closes it (WM_DELETE_WINDOW).
//
//   towers_x_probe shot FILE.png
//   towers_x_probe close TITLE
//
// The display is $DISPLAY. Exit code 0 on success, 1 when it failed (said in
// one line), 2 for bad arguments.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs one of two commands on an X display that main opens before and closes after it. Shot copies
// the root window's pixels into a packed RGB buffer and writes that through libpng. Close has Find
// walk the window tree for a title, then sends the window found a request to close. Both return
// the process's exit code and print their own error line.
int Shot(Display* display, const std::string& path) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "towers_x_probe: the screen could not be read\n");
    return 1;
  }
  const int w = attributes.width, h = attributes.height;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Three bytes a pixel, rows without padding: in a picture 100 wide, x 5 of row 2 starts at
      // (2 * 100 + 5) * 3 = 615. The cast comes first so that the product isn't computed in int.
      unsigned char* o = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // The mask picks out the channel and the shift by its trailing zero bits brings it down to
      // bit 0. With a red mask of 0xff0000, pixel 0x336699 gives 0x330000 and then 0x33.
      o[0] = static_cast<unsigned char>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      o[1] = static_cast<unsigned char>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      o[2] = static_cast<unsigned char>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  XDestroyImage(image);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "towers_x_probe: cannot write %s\n", path.c_str());
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports a failure by jumping back here, so this must
  // stand before the first call that writes. The buffer was built earlier, and the variables used
  // in this branch don't change after the setjmp, so they are still valid after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::fprintf(stderr, "towers_x_probe: writing %s failed\n", path.c_str());
    return 1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The lowest level that still compresses: quick to write, at the price of a larger file.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * w * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return 0;
}

// The first window below `under` whose name is `title`.
Window Find(Display* display, Window under, const std::string& title, int depth) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) != 0 && name != nullptr) {
    // The result is kept in a bool because the name belongs to Xlib and must be freed before
    // either way out.
    const bool same = title == name;
    XFree(name);
    if (same) return under;
  }
  // The root counts as depth 0. Windows down to depth 9 have their names compared, but the
  // children of those at depth 9 aren't visited.
  if (depth > 8) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  // Goes depth first and stops at the first match, so with equal titles only one window is found.
  // 0 is never a valid window and stands for "not found".
  for (unsigned i = 0; i < count && found == 0; ++i) found = Find(display, children[i], title, depth + 1);
  if (children != nullptr) XFree(children);
  return found;
}

// Asks the window's program to close it rather than destroying the window, so the program can
// still react in its own way. A return of 0 means the request was sent, not that the window is
// gone.
int Close(Display* display, const std::string& title) {
  const Window window = Find(display, DefaultRootWindow(display), title, 0);
  if (window == 0) {
    std::fprintf(stderr, "towers_x_probe: no window named '%s'\n", title.c_str());
    return 1;
  }
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes the data count as longs, which is why the atom and the time go into data.l.
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  // Waits until the server has handled the event before main closes the display; it doesn't wait
  // for the program to answer.
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: towers_x_probe shot FILE.png | close TITLE\n";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s", kUsage);
    return 0;
  }
  // The count is tested first, so argv[1] is read only when it exists. After this the command is
  // either shot or close, which lets the choice below test for shot alone.
  if (argc != 3 || (std::strcmp(argv[1], "shot") != 0 && std::strcmp(argv[1], "close") != 0)) {
    std::fprintf(stderr, "towers_x_probe: %s\n%s", argc < 2 ? "no command" : "unknown command line", kUsage);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "towers_x_probe: cannot open the display\n");
    return 1;
  }
  const int code = std::strcmp(argv[1], "shot") == 0 ? Shot(display, argv[2]) : Close(display, argv[2]);
  XCloseDisplay(display);
  return code;
}
