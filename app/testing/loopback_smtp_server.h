#pragma once
// A loopback SMTP server for tests: a child process (Python's aiosmtpd) with
// STARTTLS and login that writes a summary of every mail it takes into its
// folder, and the helpers that read those summaries. Tests skip when
// /usr/bin/python3 has no aiosmtpd.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crypto/base64.h"

extern char** environ;

namespace app::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::string Decode(const std::string& b64) {
  const auto bytes = platform::Base64Decode(b64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<bad base64>";
}

// What the test server saw of one mail.
struct ReceivedMail {
  std::string from;
  std::vector<std::string> recipients;
  std::string login;
  bool tls = false;
  std::map<std::string, std::string> headers;
  std::string body;
  std::map<std::string, std::string> attachments;
  std::string raw;
};

inline ReceivedMail ParseSummary(const std::string& text) {
  ReceivedMail mail;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    const std::string kind = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (kind == "from") mail.from = rest;
    if (kind == "rcpt") mail.recipients.push_back(rest);
    if (kind == "login") mail.login = rest;
    if (kind == "tls") mail.tls = rest == "yes";
    if (kind == "body") mail.body = Decode(rest);
    if (kind == "raw") mail.raw = Decode(rest);
    if (kind == "header" || kind == "attachment") {
      const auto second = rest.find(' ');
      (kind == "header" ? mail.headers : mail.attachments)[rest.substr(0, second)] = Decode(rest.substr(second + 1));
    }
  }
  return mail;
}

inline constexpr const char* kServerScript = R"PY(
import base64, email, os, signal, ssl, sys, threading, time
from email import policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

port = int(sys.argv[1])
cert, key, outdir, user, password = sys.argv[2:7]
parent = int(sys.argv[7])  # the test program
# A certificate of "-" makes a server without encryption.
context = None
if cert != '-':
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
count = [0]

def b64(text):
    if isinstance(text, str):
        text = text.encode()
    return base64.b64encode(text).decode()

class Handler:
    async def handle_DATA(self, server, session, envelope):
        count[0] += 1
        msg = email.message_from_bytes(envelope.content, policy=policy.default)
        lines = ['from ' + envelope.mail_from]
        lines += ['rcpt ' + r for r in envelope.rcpt_tos]
        login = session.auth_data.login.decode() if session.auth_data else ''
        lines.append('login ' + login)
        lines.append('tls ' + ('yes' if session.ssl is not None else 'no'))
        for name in ('From', 'To', 'Cc', 'Subject', 'Bcc'):
            value = msg.get(name)
            if value is not None:
                lines.append('header %s %s' % (name, b64(str(value))))
        lines.append('body ' + b64(msg.get_body(('plain',)).get_content()))
        for part in msg.iter_attachments():
            lines.append('attachment %s %s' % (part.get_filename(), b64(part.get_payload(decode=True))))
        lines.append('raw ' + b64(envelope.content))
        tmp = os.path.join(outdir, 'mail-%d.tmp' % count[0])
        with open(tmp, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        os.rename(tmp, os.path.join(outdir, 'mail-%d.txt' % count[0]))
        return '250 OK'

def authenticate(server, session, envelope, mechanism, auth_data):
    open(os.path.join(outdir, 'login-attempt'), 'w').close()
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    return AuthResult(success=ok, auth_data=auth_data if ok else None, handled=False)

controller = Controller(Handler(), hostname='127.0.0.1', port=port, tls_context=context,
                        require_starttls=context is not None, authenticator=authenticate,
                        auth_required=True, auth_require_tls=context is not None)
controller.start()
open(os.path.join(outdir, 'ready'), 'w').close()
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *args: stop.set())
# Never outlive the test program (a crashed or killed test leaves no server
# behind to hold the port or a CI job open), and never run for long.
deadline = time.monotonic() + 120
while not stop.wait(0.2):
    if os.getppid() != parent or time.monotonic() > deadline:
        os._exit(0)
controller.stop()
)PY";

inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// A loopback SMTP server with STARTTLS and login, run as a child process.
class TestSmtpServer {
 public:
  TestSmtpServer(const fs::path& dir, const fs::path& cert, const fs::path& key) : out_(dir) {
    fs::create_directories(out_);
    const fs::path script = out_ / "server.py";
    WriteAll(script, kServerScript);
    // The port is free when picked but may be taken before the server binds
    // it: a server that dies before it is ready is retried on another port.
    for (int attempt = 0; attempt < 5 && !Ready(); ++attempt) {
      port_ = FreeLoopbackPort();
      Start(cert, key);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (pid_ > 0 && !Ready() && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // exited: bind failed or no python
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (Ready()) break;
      const bool exited = pid_ <= 0;
      Stop();
      if (!exited) break;  // a server that hangs is not retried: the test fails in bounded time
    }
  }
  ~TestSmtpServer() { Stop(); }
  bool Ready() const { return fs::exists(out_ / "ready"); }
  bool SawLoginAttempt() const { return fs::exists(out_ / "login-attempt"); }
  int Port() const { return port_; }
  std::string Log() const { return ReadAll(out_ / "server.log"); }
  int MailCount() const {
    int n = 0;
    while (fs::exists(out_ / ("mail-" + std::to_string(n + 1) + ".txt"))) ++n;
    return n;
  }
  ReceivedMail Mail(int number) const {
    return ParseSummary(ReadAll(out_ / ("mail-" + std::to_string(number) + ".txt")));
  }

  static constexpr const char* kUser = "reporter@towers-game.invalid";
  static constexpr const char* kPassword = "test-only-password";

 private:
  void Start(const fs::path& cert, const fs::path& key) {
    std::vector<std::string> args = {"/usr/bin/python3", (out_ / "server.py").string(), std::to_string(port_),
                                     cert.string(), key.string(), out_.string(), kUser, kPassword,
                                     std::to_string(::getpid())};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logPath = (out_ / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Asks the server to stop, and kills it when it does not within 5 seconds.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }

  fs::path out_;
  int port_ = 0;
  pid_t pid_ = -1;
};

inline bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Makes a test certificate authority (ca.pem), a second one (ca2.pem) and
// server certificates from the first for localhost (good.pem/.key) and for
// another host name (wrong.pem/.key) in `dir`. False when openssl fails.
inline bool MakeTestCertificates(const fs::path& dir) {
  const std::string d = dir.string();
  const std::string ec = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 ";
  bool ok = RunQuiet(ec + "-keyout " + d + "/ca.key -out " + d + "/ca.pem -subj /CN=TestCA") &&
            RunQuiet(ec + "-keyout " + d + "/ca2.key -out " + d + "/ca2.pem -subj /CN=OtherCA");
  for (const char* kind : {"good", "wrong"}) {
    const std::string k = d + "/" + kind;
    const bool good = std::string(kind) == "good";
    WriteAll(k + ".ext", std::string("subjectAltName=") + (good ? "DNS:localhost,IP:127.0.0.1" : "DNS:elsewhere.invalid") +
                             "\nextendedKeyUsage=serverAuth\n");
    ok = ok &&
         RunQuiet("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + k + ".key -out " + k +
                  ".csr -subj /CN=" + (good ? "localhost" : "elsewhere.invalid")) &&
         RunQuiet("openssl x509 -req -in " + k + ".csr -CA " + d + "/ca.pem -CAkey " + d +
                  "/ca.key -CAcreateserial -days 2 -out " + k + ".pem -extfile " + k + ".ext");
  }
  return ok;
}

}  // namespace app::testing
