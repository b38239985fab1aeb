/*
 * Answers questions about the device from state kept per device, falling back to the operating
 * system or to fixed defaults where nothing was set. Accessors reach that state through F(), which
 * looks up the current device, so the same call can give different answers under different
 * DeviceScopes. DataFolder picks the folder for written files and replaces files in it by
 * temporary and rename; SystemInfo uses both to keep the device id. A mutex guards the folder
 * override and the cached id, while the other fields have no lock of their own.
 */
#include "platform/core/device.h"
#include "platform/core/events.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/device_context.h"
#include "platform/core/world.h"

namespace platform {

namespace fs = std::filesystem;

namespace {


// An unset variable and an empty one look the same to callers, so both make them move on to the
// next choice.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// These initializers are also the reset values, because ResetDevice assigns a fresh ScreenState.
// An empty safeArea means the whole screen at its current size.
struct ScreenState {
  int width = 1920, height = 1080;
  float dpi = 326;
  bool fullScreen = true;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool toPortrait = true, toPortraitUpsideDown = true, toLandscapeLeft = true, toLandscapeRight = true;
  int sleepTimeout = SleepTimeout::SystemSetting;
  std::optional<Rect> safeArea;
};

// An empty optional means no override: the getter then asks the system or gives its default. The
// cached id is kept with the folder it was read for, and counts only while that folder is still in
// use.
struct SystemOverrides {
  std::optional<std::string> deviceModel, deviceName, operatingSystem;
  std::optional<OperatingSystemFamily> family;
  std::optional<DeviceType> deviceType;
  std::optional<float> batteryLevel;
  std::string cachedDeviceId;
  std::string cachedDeviceIdFolder;
};

// An empty dataPath or language is worked out at each call from the working folder or the locale
// variables.
struct AppState {
  std::string version = "1.0";
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string dataPath;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::optional<SystemLanguage> language;
  int targetFrameRate = -1;
  bool runInBackground = false;
  std::vector<std::string> urls;
  bool quit = false;
  int exitCode = 0;
  iOS::DeviceGeneration generation = iOS::DeviceGeneration::Unknown;
};
// What each device knows about itself.
struct DeviceFacts {
  // The data folder and the device id may be asked for from any thread.
  std::mutex folderMutex;
  // Kept outside the three structs below, which ResetDevice replaces whole; that is why the folder
  // choice survives a reset.
  std::string folderOverride;
  ScreenState screen;
  SystemOverrides system;
  AppState app;
};
DeviceFacts& F() { return Device::Current().State<DeviceFacts>(); }

}  // namespace

namespace detail {
bool IsPlaying();
void ResetDevice() {
  DeviceFacts& f = F();
  f.screen = ScreenState{};
  // The lock is needed because system holds the cached device id, which other threads may be
  // reading.
  std::lock_guard lock(f.folderMutex);
  f.system = SystemOverrides{};
  f.app = AppState{};
}
}  // namespace detail

// ---- DataFolder ----

std::string DataFolder::path() {
  std::string p;
  {
    // Only the copy is made under the lock; the environment and the disk are consulted after it is
    // released.
    std::lock_guard lock(F().folderMutex);
    p = F().folderOverride;
  }
  // With no override and this variable unset, XDG_DATA_HOME=/x gives /x/towers. If that is unset
  // too, HOME=/home/u gives /home/u/.local/share/towers, and an empty HOME starts from the working
  // folder instead.
  if (p.empty()) p = Env("TOWERS_DATA_DIR");
  if (p.empty()) {
    const std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty()) p = xdg + "/towers";
  }
  if (p.empty()) {
    const std::string home = Env("HOME");
    p = (home.empty() ? std::string(".") : home) + "/.local/share/towers";
  }
  std::error_code ec;
  // A relative folder is taken from the working folder once, so that a file
  // named inside it is not looked for relative to the folder again.
  if (fs::path(p).is_relative()) {
    const fs::path whole = fs::absolute(p, ec);
    if (!ec) p = whole.string();
    ec.clear();
  }
  // A folder that cannot be made is only logged. The path is returned all the same, and the caller
  // meets the error when it opens a file there.
  if (!fs::is_directory(p, ec)) {
    fs::create_directories(p, ec);
    if (ec) classlib::Log::Warning("Cannot create the data folder '" + p + "': " + ec.message());
  }
  return p;
}

void DataFolder::Set(const std::string& path) {
  DeviceFacts& f = F();
  std::lock_guard lock(f.folderMutex);
  f.folderOverride = path;
  // The cached id belonged to the former folder; the next request reads or makes the one for the
  // new folder.
  f.system.cachedDeviceId.clear();
}

// Closes the gaps in argv in place: out trails i and moves only for arguments that are kept. For
// {game, --data-dir, /d, -v}, argc goes from 4 to 2 and argv becomes {game, -v, null}. If the
// option is repeated the last one wins, and a final "--data-dir" with no value stays among the
// arguments.
bool DataFolder::ParseCommandLine(int& argc, char** argv) {
  bool found = false;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc) {
      Set(argv[++i]);
      found = true;
    } else if (a.rfind("--data-dir=", 0) == 0) {
      // 11 is the length of "--data-dir=", so what remains is the path alone.
      Set(a.substr(11));
      found = true;
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
  if (out < argc + 1) argv[out] = nullptr;
  return found;
}

void DataFolder::WriteFileAtomically(const std::string& file, const std::string& contents) {
  static std::atomic<unsigned> counter{0};
  const fs::path target = fs::path(file).is_absolute() ? fs::path(file) : fs::path(path()) / file;
  // The process id and the counter keep processes and threads from sharing a temporary: "prefs"
  // written first by process 70 goes through ".prefs.tmp-70-1". It sits beside the target because
  // rename cannot cross file systems.
  const fs::path temp = target.parent_path() / (std::string(".") + target.filename().string() + ".tmp-" +
                                                std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw classlib::IoError("cannot write '" + temp.string() + "': " + std::strerror(errno));
  size_t done = 0;
  // write may take fewer bytes than offered, so the loop goes on from done until everything is
  // out. A call interrupted by a signal is simply repeated.
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The text is copied before the clean-up calls, which may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      throw classlib::IoError("cannot write '" + temp.string() + "': " + why);
    }
    done += static_cast<size_t>(n);
  }
  // The contents must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw classlib::IoError("cannot flush '" + temp.string() + "': " + why);
  }
  // Readers find either the whole old file or the whole new one under the target name, never a
  // mixture.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw classlib::IoError("cannot replace '" + target.string() + "': " + why);
  }
  // Make the rename itself durable.
  const int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened raises nothing, since the file has already been replaced by
  // now.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// ---- Screen ----

int Screen::width() { return F().screen.width; }
int Screen::height() { return F().screen.height; }
float Screen::dpi() { return F().screen.dpi; }
void Screen::set_dpi(float dpi) { F().screen.dpi = dpi; }
void Screen::SetResolution(int width, int height, bool fullscreen) {
  // Checked before anything is stored, so a refused size leaves the former resolution in place.
  if (width <= 0 || height <= 0) throw classlib::ArgumentOutOfRangeError("screen size must be positive");
  F().screen.width = width;
  F().screen.height = height;
  F().screen.fullScreen = fullscreen;
  // Comes after the three assignments, so that whatever it runs reads the new size from Screen.
  detail::RunScreenLayout();
}
Resolution Screen::currentResolution() { return {F().screen.width, F().screen.height, 60}; }
bool Screen::fullScreen() { return F().screen.fullScreen; }
void Screen::set_fullScreen(bool value) { F().screen.fullScreen = value; }
ScreenOrientation Screen::orientation() { return F().screen.orientation; }
void Screen::set_orientation(ScreenOrientation value) { F().screen.orientation = value; }
bool Screen::autorotateToPortrait() { return F().screen.toPortrait; }
void Screen::set_autorotateToPortrait(bool value) { F().screen.toPortrait = value; }
bool Screen::autorotateToPortraitUpsideDown() { return F().screen.toPortraitUpsideDown; }
void Screen::set_autorotateToPortraitUpsideDown(bool value) { F().screen.toPortraitUpsideDown = value; }
bool Screen::autorotateToLandscapeLeft() { return F().screen.toLandscapeLeft; }
void Screen::set_autorotateToLandscapeLeft(bool value) { F().screen.toLandscapeLeft = value; }
bool Screen::autorotateToLandscapeRight() { return F().screen.toLandscapeRight; }
void Screen::set_autorotateToLandscapeRight(bool value) { F().screen.toLandscapeRight = value; }
int Screen::sleepTimeout() { return F().screen.sleepTimeout; }
void Screen::set_sleepTimeout(int value) { F().screen.sleepTimeout = value; }
// Without an override the rectangle follows SetResolution: 800 by 600 gives (0, 0, 800, 600). An
// area that was set stays as it is when the resolution changes, until a reset.
Rect Screen::safeArea() {
  return F().screen.safeArea ? *F().screen.safeArea
                           : Rect(0, 0, static_cast<float>(F().screen.width), static_cast<float>(F().screen.height));
}
void Screen::set_safeArea(const Rect& area) { F().screen.safeArea = area; }

// ---- SystemInfo ----

namespace {
// Each draw gives 32 bits, used as eight hex digits from the low end, so 0x1a2b becomes
// "b2a10000". Five draws fill the 40 digits, and the later passes add nothing.
std::string MakeDeviceId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t v = rd();
    for (int k = 0; k < 8; ++k) {
      if (id.size() == 40) break;
      id.push_back(hex[v & 15]);
      v >>= 4;
    }
  }
  return id;
}

// Accepts digits of either case. The cast matters because isxdigit is undefined for negative char
// values.
bool ValidDeviceId(const std::string& id) {
  if (id.size() != 40) return false;
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A missing or unreadable file gives an empty string, the same as an empty first line; callers
// treat both as no value.
std::string ReadFirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}
}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  // Resolved before folderMutex is taken below, because path() locks that same mutex and it is not
  // recursive.
  const std::string folder = DataFolder::path();
  static std::mutex idMutex;  // one maker of the id at a time
  // Held over the read and the write of the file. Without it, two first callers could each make an
  // id, and one would return an id that the other's file then replaces. It is taken before
  // folderMutex, and that order must be kept.
  std::lock_guard idLock(idMutex);
  DeviceFacts& f = F();
  {
    std::lock_guard lock(f.folderMutex);
    if (!f.system.cachedDeviceId.empty() && f.system.cachedDeviceIdFolder == folder) return f.system.cachedDeviceId;
  }
  const std::string file = (fs::path(folder) / "device-id").string();
  std::string id = ReadFirstLine(file);
  if (!ValidDeviceId(id)) {
    // An empty line is the normal first run and gets no warning; only text that fails the check is
    // reported.
    if (!id.empty()) classlib::Log::Warning("The device id file is damaged; a new id is made");
    id = MakeDeviceId();
    try {
      DataFolder::WriteFileAtomically(file, id + "\n");
    } catch (const classlib::IoError& e) {
      // The id is still cached and returned, so it holds for this folder until a reset or a folder
      // change, but the next start cannot find it on disk.
      classlib::Log::Warning(std::string("Cannot keep the device id: ") + e.what());
    }
  }
  std::lock_guard lock(f.folderMutex);
  // If Set switched folders in the meantime, the stored folder no longer matches the next
  // caller's, and the id is read again.
  f.system.cachedDeviceId = id;
  f.system.cachedDeviceIdFolder = folder;
  return id;
}

std::string SystemInfo::deviceModel() {
  if (F().system.deviceModel) return *F().system.deviceModel;
  std::string model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  return model.empty() ? std::string("PC") : model;
}

std::string SystemInfo::deviceName() {
  if (F().system.deviceName) return *F().system.deviceName;
  char buf[256] = {};
  // One byte less than the buffer is offered, and the buffer starts zeroed, so even a cut-off name
  // ends in a null.
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == 0) return "localhost";
  return buf;
}

DeviceType SystemInfo::deviceType() { return F().system.deviceType.value_or(DeviceType::Desktop); }

std::string SystemInfo::operatingSystem() {
  if (F().system.operatingSystem) return *F().system.operatingSystem;
  struct utsname u {};
  if (::uname(&u) != 0) return "Linux";
  // Release 6.1.0 gives "Linux 6.1.0 64bit". The width is that of this program's pointers, not of
  // the kernel.
  return std::string("Linux ") + u.release + (sizeof(void*) == 8 ? " 64bit" : " 32bit");
}

OperatingSystemFamily SystemInfo::operatingSystemFamily() {
  return F().system.family.value_or(OperatingSystemFamily::Linux);
}

std::string SystemInfo::processorType() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      // Skips the colon and the space after it: "model name : X1" has its colon at 11, so the text
      // from 13 on, "X1", is returned. When the colon ends the line, colon + 1 keeps substr within
      // range and gives an empty string.
      if (colon != std::string::npos) return line.substr(colon + (colon + 2 <= line.size() ? 2 : 1));
    }
  return "Unknown";
}

int SystemInfo::processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; callers can rely on at least 1.
  return n == 0 ? 1 : static_cast<int>(n);
}
int SystemInfo::processorFrequency() { return 0; }
int SystemInfo::systemMemorySize() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  // Widened before multiplying, so the byte count does not depend on the size of long: 2097152
  // pages of 4096 bytes give 8192. A failed sysconf gives 0 above.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}
std::string SystemInfo::graphicsDeviceName() { return "Headless"; }
std::string SystemInfo::graphicsDeviceVendor() { return "None"; }
int SystemInfo::graphicsMemorySize() { return 0; }
float SystemInfo::batteryLevel() { return F().system.batteryLevel.value_or(-1.0f); }
BatteryStatus SystemInfo::batteryStatus() { return BatteryStatus::Unknown; }
bool SystemInfo::supportsVibration() { return false; }
// An empty string still counts as an override here: deviceModel() then returns "" and not "PC".
void SystemInfo::set_deviceModel(std::string value) { F().system.deviceModel = std::move(value); }
void SystemInfo::set_deviceName(std::string value) { F().system.deviceName = std::move(value); }
void SystemInfo::set_operatingSystem(std::string value) { F().system.operatingSystem = std::move(value); }
void SystemInfo::set_operatingSystemFamily(OperatingSystemFamily value) { F().system.family = value; }
void SystemInfo::set_deviceType(DeviceType value) { F().system.deviceType = value; }
void SystemInfo::set_batteryLevel(float value) { F().system.batteryLevel = value; }

// ---- Application ----

namespace {
// Indexed by the SystemLanguage value, so the order must match the enum. A new language needs its
// place in both, and the bound of 42 in SystemLanguageName raised.
const char* kLanguageNames[] = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian", "Catalan",    "Chinese",       "Czech",
    "Danish",    "Dutch",      "English",    "Estonian",   "Faroese",   "Finnish",    "French",        "German",
    "Greek",     "Hebrew",     "Hungarian",  "Icelandic",  "Indonesian", "Italian",   "Japanese",      "Korean",
    "Latvian",   "Lithuanian", "Norwegian",  "Polish",     "Portuguese", "Romanian",  "Russian",       "SerboCroatian",
    "Slovak",    "Slovenian",  "Spanish",    "Swedish",    "Thai",      "Turkish",    "Ukrainian",     "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

SystemLanguage LanguageFromLocale() {
  std::string loc = Env("LC_ALL");
  if (loc.empty()) loc = Env("LC_MESSAGES");
  if (loc.empty()) loc = Env("LANG");
  // Cuts off territory, encoding and modifier: "de_AT.UTF-8" becomes "de" and gives German, while
  // "C.UTF-8" becomes "C" and counts as English below. With none of the marks present the whole
  // string is used.
  const std::string code = loc.substr(0, loc.find_first_of("_.@"));
  struct Pair {
    const char* code;
    SystemLanguage lang;
  };
  static const Pair pairs[] = {
      {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
      {"zh", SystemLanguage::Chinese},   {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
      {"fo", SystemLanguage::Faroese},   {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
      {"lv", SystemLanguage::Latvian},   {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
      {"ro", SystemLanguage::Romanian},  {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
      {"sk", SystemLanguage::Slovak},    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},   {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
      {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
  };
  if (code.empty() || code == "C" || code == "POSIX") return SystemLanguage::English;
  for (const auto& p : pairs)
    if (code == p.code) return p.lang;
  // A locale was named but is not in the table, unlike the empty case above, which means English.
  return SystemLanguage::Unknown;
}
}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  const int i = static_cast<int>(language);
  // The range check covers integers cast to the enum, which could otherwise index past the table.
  return i >= 0 && i <= 42 ? kLanguageNames[i] : "Unknown";
}

std::string Application::version() { return F().app.version; }
void Application::set_version(std::string value) { F().app.version = std::move(value); }
std::string Application::productName() { return "Towers"; }
std::string Application::identifier() { return "org.towers.game"; }
RuntimePlatform Application::platform() { return F().app.platform; }
void Application::set_platform(RuntimePlatform value) { F().app.platform = value; }
// Follows the platform value that was set, not the system the program was built for.
bool Application::isMobilePlatform() {
  return F().app.platform == RuntimePlatform::IPhonePlayer || F().app.platform == RuntimePlatform::Android;
}
bool Application::isPlaying() { return detail::IsPlaying(); }
std::string Application::dataPath() {
  // Empty means not set, so set_dataPath("") brings back the default, which moves with the working
  // folder.
  if (!F().app.dataPath.empty()) return F().app.dataPath;
  std::error_code ec;
  return (fs::current_path(ec) / "data").string();
}
void Application::set_dataPath(std::string value) { F().app.dataPath = std::move(value); }
std::string Application::temporaryCachePath() {
  std::error_code ec;
  return (fs::temp_directory_path(ec) / "towers-cache").string();
}
NetworkReachability Application::internetReachability() { return F().app.reachability; }
void Application::set_internetReachability(NetworkReachability value) { F().app.reachability = value; }
SystemLanguage Application::systemLanguage() { return F().app.language ? *F().app.language : LanguageFromLocale(); }
void Application::set_systemLanguage(SystemLanguage value) { F().app.language = value; }
int Application::targetFrameRate() { return F().app.targetFrameRate; }
void Application::set_targetFrameRate(int value) { F().app.targetFrameRate = value; }
bool Application::runInBackground() { return F().app.runInBackground; }
void Application::set_runInBackground(bool value) { F().app.runInBackground = value; }
void Application::OpenURL(const std::string& url) {
  classlib::Log::Info("OpenURL: " + url);
  F().app.urls.push_back(url);
}
// Refers to the live list of the device current at the call: a later OpenURL there adds to it and
// a reset empties it.
const std::vector<std::string>& Application::openedUrls() { return F().app.urls; }
// Returns to the caller as usual. A second call replaces the exit code, and the request stands
// until a reset.
void Application::Quit(int exitCode) {
  F().app.quit = true;
  F().app.exitCode = exitCode;
}
bool Application::quitRequested() { return F().app.quit; }
int Application::quitExitCode() { return F().app.exitCode; }

iOS::DeviceGeneration iOS::Device::generation() { return F().app.generation; }
void iOS::Device::set_generation(DeviceGeneration value) { F().app.generation = value; }

}  // namespace platform
