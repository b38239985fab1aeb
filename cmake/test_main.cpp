// The main of every test program (linked in by cmake/folders.cmake).
//
// Before any test runs, the process gets a fresh temporary folder, and the
// data folder (TOWERS_DATA_DIR), HOME and the XDG folders point into it, so
// that no test reads or changes the user's own data folder, settings or mail
// account (report_mail.ini lives in the data folder); the mail password from
// the environment is dropped too. The folder is removed when the program ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class PrivateHome {
 public:
  PrivateHome() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / "towers-tests-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "tests: cannot make a temporary folder %s: %s\n", pattern.c_str(), std::strerror(errno));
      std::exit(2);
    }
    root_ = pattern;
    const fs::path home = root_ / "home";
    Point("HOME", home);
    Point("XDG_DATA_HOME", home / ".local" / "share");
    Point("XDG_CONFIG_HOME", home / ".config");
    Point("XDG_CACHE_HOME", home / ".cache");
    Point("XDG_STATE_HOME", home / ".local" / "state");
    Point("TOWERS_DATA_DIR", root_ / "data");
    ::unsetenv("TOWERS_REPORT_MAIL_PASSWORD");
    for (const char* v : {"TOWERS_SCORES_KEY", "TOWERS_SCORES_SECRET", "TOWERS_SCORES_URL"}) ::unsetenv(v);
  }
  ~PrivateHome() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  void Point(const char* variable, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || ::setenv(variable, folder.c_str(), 1) != 0) {
      std::fprintf(stderr, "tests: cannot set up %s at %s\n", variable, folder.c_str());
      fs::remove_all(root_, ec);
      std::exit(2);
    }
  }

  fs::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  const PrivateHome home;
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
