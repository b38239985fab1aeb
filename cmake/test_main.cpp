// The main of every test program (linked in by cmake/folders.cmake).
//
// Before any test runs, the process gets a fresh temporary folder, and the
// data folder (TOWERS_DATA_DIR), HOME and the XDG folders point into it, so
// that no test reads or changes the user's own data folder, settings or mail
// account (report_mail.ini lives in the data folder); the mail password from
// the environment is dropped too. The folder is removed when the program ends.
//
// Mesa's software renderer draws on the calling thread (LP_NUM_THREADS=0) and
// keeps no shader cache, so that a frame capture starts no driver threads
// that could outlive the context or be torn down with it under load.
//
// Outside the sanitizer builds (whose runtimes wrap the same functions), the
// main also watches two system calls of the whole process:
// - bind: a test listens only on port 0 of the loopback address (or again on
//   a port this process got that way); anything else fails the running test,
//   so that two test programs at once cannot collide on a port or be reached
//   from outside.
// - pthread_create: with TOWERS_THREAD_REPORT naming a file, each test that
//   starts a thread (itself, or through the engine layer or a driver) adds
//   a line "<source file><TAB><suite.test><TAB><what the thread runs>" to it
//   for each kind of thread; .ci/thread-labels checks those files against
//   the towers_thread_tests lists.
#include "cmake/test_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TOWERS_WATCH_SYSCALLS 1
#include <arpa/inet.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>
#include <typeinfo>
#endif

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

// Set while a test allows listening on every address.
std::atomic<int> everyAddressAllowed{0};

#ifdef TOWERS_WATCH_SYSCALLS

std::mutex& WatchMutex() {
  static std::mutex* m = new std::mutex();  // used until the very end, never freed
  return *m;
}

// Ports this process got by listening on port 0.
std::set<unsigned>& PortsGot() {
  static std::set<unsigned>* ports = new std::set<unsigned>();
  return *ports;
}

// "Suite.Test" of the test running now (or of the suite being set up), "" outside any.
std::string RunningTest(std::string& file) {
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  if (const ::testing::TestInfo* info = unit->current_test_info()) {
    file = info->file() ? info->file() : "";
    return std::string(info->test_suite_name()) + "." + info->name();
  }
  if (const ::testing::TestSuite* suite = unit->current_test_suite()) {
    if (suite->total_test_count() > 0) file = suite->GetTestInfo(0)->file();
    return std::string(suite->name()) + ".*";
  }
  return "";
}

// Where a socket would listen: loopback or not, and the port.
bool Describe(const sockaddr* address, socklen_t length, bool& loopback, unsigned& port) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    port = ntohs(in->sin_port);
    return true;
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const in6_addr& a = in6->sin6_addr;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    loopback = IN6_IS_ADDR_LOOPBACK(&a) || (std::memcmp(a.s6_addr, mapped, 12) == 0 && a.s6_addr[12] == 127);
    port = ntohs(in6->sin6_port);
    return true;
  }
  return false;
}

// What a new thread runs, as readable as the process can tell: for a
// std::thread (or std::async), the type of the callable it was given (which
// names the function or the lambda's home); else the start routine's name.
std::string ThreadKind(void* (*start)(void*), void* argument) {
  Dl_info where{};
  if (::dladdr(reinterpret_cast<void*>(start), &where) != 0 && where.dli_fname != nullptr &&
      std::strstr(where.dli_fname, "libstdc++") != nullptr && argument != nullptr) {
    // libstdc++ starts every std::thread with its own routine and the
    // thread's state, whose dynamic type holds the callable's.
    const char* mangled = typeid(*static_cast<std::thread::_State*>(argument)).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string kind = status == 0 && readable != nullptr ? readable : mangled;
    std::free(readable);
    // The callable, without libstdc++'s wrapping around it.
    static const std::string wrapped = "std::thread::_State_impl<std::thread::_Invoker<std::tuple<";
    static const std::string closing = "> > >";
    if (kind.compare(0, wrapped.size(), wrapped) == 0 && kind.size() >= wrapped.size() + closing.size() &&
        kind.compare(kind.size() - closing.size(), closing.size(), closing) == 0) {
      kind = kind.substr(wrapped.size(), kind.size() - wrapped.size() - closing.size());
    }
    return kind;
  }
  if (where.dli_sname != nullptr) return where.dli_sname;
  return where.dli_fname != nullptr ? std::string("a routine of ") + where.dli_fname : "an unnamed routine";
}

#endif

}  // namespace

towers_tests::EveryAddressAllowed::EveryAddressAllowed() { ++everyAddressAllowed; }
towers_tests::EveryAddressAllowed::~EveryAddressAllowed() { --everyAddressAllowed; }

#ifdef TOWERS_WATCH_SYSCALLS

extern "C" int bind(int fd, const sockaddr* address, socklen_t length) noexcept {
  using Bind = int (*)(int, const sockaddr*, socklen_t);
  static const Bind real = reinterpret_cast<Bind>(::dlsym(RTLD_NEXT, "bind"));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  bool loopback = false;
  unsigned port = 0;
  if (!Describe(address, length, loopback, port)) return real(fd, address, length);
  bool known = port == 0;
  if (!known) {
    const std::lock_guard<std::mutex> lock(WatchMutex());
    known = PortsGot().count(port) > 0;
  }
  const bool everyAddress = address->sa_family == AF_INET
                                ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr == htonl(INADDR_ANY)
                                : IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  if ((!loopback && !(everyAddress && port == 0 && everyAddressAllowed.load() > 0)) || !known) {
    std::string file;
    const std::string test = RunningTest(file);
    const std::string what = std::string("a test listens on ") + (loopback ? "the loopback address" : "a non-loopback address") +
                             " at port " + std::to_string(port) +
                             ": tests listen only on port 0 of 127.0.0.1 and use the port they got";
    if (!test.empty()) {
      ADD_FAILURE() << what;
    } else {
      std::fprintf(stderr, "tests: %s\n", what.c_str());
    }
  }
  const int result = real(fd, address, length);
  if (result == 0 && port == 0) {
    sockaddr_storage got{};
    socklen_t size = sizeof got;
    bool gotLoopback = false;
    unsigned gotPort = 0;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&got), &size) == 0 &&
        Describe(reinterpret_cast<const sockaddr*>(&got), size, gotLoopback, gotPort) && gotPort != 0) {
      const std::lock_guard<std::mutex> lock(WatchMutex());
      PortsGot().insert(gotPort);
    }
  }
  return result;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (real == nullptr) return ENOSYS;
  if (const char* report = std::getenv("TOWERS_THREAD_REPORT"); report != nullptr && *report != '\0') {
    std::string file;
    std::string test = RunningTest(file);
    if (test.empty()) {
      char self[4096];
      const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
      file = "-";
      test = "outside any test in " + std::string(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    static std::set<std::string>* seen = new std::set<std::string>();
    std::string kind = ThreadKind(start, argument);
    for (char& c : kind)
      if (c == '\t' || c == '\n') c = ' ';
    const std::string line = file + "\t" + test + "\t" + kind + "\n";
    const std::lock_guard<std::mutex> lock(WatchMutex());
    if (seen->insert(line).second) {
      const int out = ::open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (out >= 0) {
        // One write of one short line: lines of programs running at once do not mix.
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
          std::fprintf(stderr, "tests: cannot write the thread report %s\n", report);
        }
        ::close(out);
      }
    }
  }
  return real(thread, attributes, start, argument);
}

#endif

int main(int argc, char** argv) {
  // Before any OpenGL use: the software renderer draws on the calling thread.
  ::setenv("LP_NUM_THREADS", "0", 1);
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  const PrivateHome home;
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
