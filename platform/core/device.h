#pragma once
// The device the game runs on: the data folder, Screen, SystemInfo,
// Application and the device generation. Headless: the values are plain state
// with sensible desktop defaults that tests and the program may set.
// Engine::Reset restores the defaults (the data folder setting stays). Each
// device (device_context.h) has its own values and its own data folder.
//
// Main-thread only, except DataFolder::path and SystemInfo::deviceUniqueIdentifier,
// which any thread may call (for the thread's current device: the default
// one unless the thread opens a DeviceScope).
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// The folder that holds everything the game writes (Application's persistent
// data path). Chosen, first match wins, by: DataFolder::Set (or the command
// line option --data-dir), the environment variable TOWERS_DATA_DIR,
// $XDG_DATA_HOME/towers, ~/.local/share/towers. Created on first use.
class DataFolder {
 public:
  static std::string path();
  // An empty path drops the override.
  static void Set(const std::string& path);
  // Takes "--data-dir PATH" or "--data-dir=PATH" out of the arguments (argc
  // and argv are updated); returns whether the option was there.
  static bool ParseCommandLine(int& argc, char** argv);
  // Replaces `file` (a name inside the data folder, or an absolute path)
  // atomically: a temporary in the same folder is written, flushed to disk
  // and renamed over it. Raises classlib::IoError on failure; the old file
  // is then untouched.
  static void WriteFileAtomically(const std::string& file, const std::string& contents);
};

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
  Landscape = 3,
};

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Resolution {
  int width = 0, height = 0, refreshRate = 60;
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void set_dpi(float dpi);
  static void SetResolution(int width, int height, bool fullscreen = true);
  static Resolution currentResolution();
  static bool fullScreen();
  static void set_fullScreen(bool value);
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation value);
  static bool autorotateToPortrait();
  static void set_autorotateToPortrait(bool value);
  static bool autorotateToPortraitUpsideDown();
  static void set_autorotateToPortraitUpsideDown(bool value);
  static bool autorotateToLandscapeLeft();
  static void set_autorotateToLandscapeLeft(bool value);
  static bool autorotateToLandscapeRight();
  static void set_autorotateToLandscapeRight(bool value);
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
  // In pixels; the whole screen unless set.
  static Rect safeArea();
  static void set_safeArea(const Rect& area);
};

enum class OperatingSystemFamily { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class BatteryStatus { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };

class SystemInfo {
 public:
  // A random identifier made once and kept in the data folder ("device-id").
  static std::string deviceUniqueIdentifier();
  static std::string deviceModel();
  static std::string deviceName();
  static DeviceType deviceType();
  static std::string operatingSystem();
  static OperatingSystemFamily operatingSystemFamily();
  static std::string processorType();
  static int processorCount();
  static int processorFrequency();
  static int systemMemorySize();  // MB
  static std::string graphicsDeviceName();
  static std::string graphicsDeviceVendor();
  static int graphicsMemorySize();
  static float batteryLevel();  // -1 when unknown
  static BatteryStatus batteryStatus();
  static bool supportsVibration();

  // Test and start-up overrides; Engine::Reset drops them.
  static void set_deviceModel(std::string value);
  static void set_deviceName(std::string value);
  static void set_operatingSystem(std::string value);
  static void set_operatingSystemFamily(OperatingSystemFamily value);
  static void set_deviceType(DeviceType value);
  static void set_batteryLevel(float value);
};

enum class RuntimePlatform {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
  WSAPlayerX86 = 18,
  WSAPlayerX64 = 19,
  WSAPlayerARM = 20,
  tvOS = 31,
};

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

enum class SystemLanguage {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
  Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
  Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
  Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
  Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
  Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};
const char* SystemLanguageName(SystemLanguage language);

class Application {
 public:
  static std::string version();
  static void set_version(std::string value);
  static std::string productName();
  static std::string identifier();
  static RuntimePlatform platform();
  static void set_platform(RuntimePlatform value);
  static bool isMobilePlatform();
  static bool isEditor() { return false; }
  // False after Engine::Shutdown.
  static bool isPlaying();
  static std::string persistentDataPath() { return DataFolder::path(); }
  // Where the files shipped with the game live (default: the working folder's "data").
  static std::string dataPath();
  static void set_dataPath(std::string value);
  static std::string streamingAssetsPath() { return dataPath() + "/StreamingAssets"; }
  static std::string temporaryCachePath();
  static NetworkReachability internetReachability();
  static void set_internetReachability(NetworkReachability value);
  // From LANG / LC_ALL / LC_MESSAGES unless set.
  static SystemLanguage systemLanguage();
  static void set_systemLanguage(SystemLanguage value);
  static int targetFrameRate();
  static void set_targetFrameRate(int value);
  static bool runInBackground();
  static void set_runInBackground(bool value);

  // Recorded, never opened.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  // Recorded; the program's main loop ends when it sees the request.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int quitExitCode();
};

namespace iOS {
// The device generation code; Unknown (0) unless set.
enum class DeviceGeneration : int { Unknown = 0 };
class Device {
 public:
  static DeviceGeneration generation();
  static void set_generation(DeviceGeneration value);
};
}  // namespace iOS

}  // namespace platform
