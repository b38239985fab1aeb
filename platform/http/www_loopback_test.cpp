// WWW against real HTTP and HTTPS servers on loopback: a small Python server
// (standard library only) with certificates made by openssl for the test, in
// a temporary folder. Skipped when python3 or openssl is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classlib/log.h"
#include "platform/core/child_process_test_support.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/http/www.h"
#include "platform/http/www_form.h"
#include "platform/net/net_test_support.h"


namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The script binds port 0 three times, so the system picks free ports. It writes them under a
// temporary name and renames the file, so Launch cannot read a half-written list. /slow answers
// after five seconds; /stall announces 10 bytes, sends 4 and stops, leaving the client with
// headers and part of a body. The closing loop compares the parent process id, which changes when
// the test dies, so the server soon ends too.
constexpr char kServerScript[] = R"PY(
import email.parser, email.policy, http.server, os, ssl, sys, threading, time

folder = sys.argv[1]
parent = os.getppid()

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=(), reason=None):
        self.send_response(status, reason)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.route(b"")

    def do_POST(self):
        self.route(self.rfile.read(int(self.headers.get("Content-Length", "0"))))

    def route(self, body):
        path = self.path.split("?")[0]
        if path == "/echo":
            self.reply(200, body, [("X-Method", self.command),
                                   ("X-Echo-Kind", self.headers.get("X-Kind", "")),
                                   ("X-Echo-Expect", self.headers.get("Expect", "")),
                                   ("X-Content-Type", self.headers.get("Content-Type", "")),
                                   ("Set-Cookie", "a=1"), ("Set-Cookie", "b=2")])
        elif path == "/utf8":
            self.reply(200, "\ufeffgr\u00fc\u00dfe".encode("utf-8"), [("Content-Type", "text/plain; charset=utf-8")])
        elif path == "/error":
            self.reply(404, b'{"error":{"code":7}}', [("X-Error-Details", '{"code":7,"status":"missing"}')], "Not Found")
        elif path == "/slow":
            time.sleep(5)
            try:
                self.reply(200, b"late")
            except OSError:
                pass
        elif path == "/stall":
            self.send_response(200)
            self.send_header("X-Started", "yes")
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.write(b"half")
            self.wfile.flush()
            time.sleep(5)
        elif path == "/redirect":
            self.reply(302, b"", [("Location", "/echo")])
        elif path == "/big":
            self.reply(200, b"x" * (2 * 1024 * 1024))
        elif path == "/form":
            head = b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n"
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
            parts = []
            for part in message.iter_parts():
                parts.append("%s|%s|%s|%s" % (part.get_param("name", header="content-disposition"),
                                              part.get_filename() or "", part.get_content_type(),
                                              part.get_payload(decode=True).hex()))
            self.reply(200, "\n".join(parts).encode())
        else:
            self.reply(404, b"")

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

def start(certificate=None):
    server = Server(("127.0.0.1", 0), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server

servers = [start(), start("server"), start("wrongname")]
with open(os.path.join(folder, "ports.tmp"), "w") as f:
    f.write(" ".join(str(s.server_address[1]) for s in servers))
os.rename(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
# Ends by itself when the test is gone or after two minutes at most.
deadline = time.time() + 120
while time.time() < deadline and os.getppid() == parent:
    time.sleep(0.2)
os._exit(0)
)PY";

using platform::processtest::OnPath;
using platform::processtest::Spawn;
using platform::processtest::WaitFor;

// Gives -1 when the child could not be started, otherwise what WaitFor returns. Openssl compares
// the result with 0, so a failed start counts as a failed command.
int Run(const std::vector<std::string>& args, const std::string& logFile) {
  const pid_t pid = Spawn(args, logFile);
  return pid < 0 ? -1 : WaitFor(pid, 30);
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a child process is started to read it.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The servers and certificates, shared by the tests of this file.
class Servers {
 public:
  // Null stands for a missing tool as well as a failed setup. A half-built object goes through the
  // destructor, which removes the folder and stops a server that did not report its ports in time.
  // The caller owns the result.
  static Servers* Start() {
    if (!OnPath("python3") || !OnPath("openssl")) return nullptr;
    auto* s = new Servers;
    if (!s->MakeCertificates() || !s->Launch()) {
      delete s;
      return nullptr;
    }
    return s;
  }

  // The server is stopped and waited for first, since it runs from the folder that is then
  // removed. A pid of -1 means there is no child to signal: none was started, or Launch has
  // already reaped it.
  ~Servers() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitFor(pid_, 5);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(httpPort_) + path; }
  std::string https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
  }
  // Same address, but the certificate names wrong-name.invalid alone, so its chain verifies
  // against ca.pem and the host check fails.
  std::string wrongName(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(wrongNamePort_) + path;
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  std::string log() const {
    std::ifstream in(folder_ / "log.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  Servers() {
    // mkdtemp rewrites the X characters in place, so the template has to be a writable array. On
    // failure folder_ stays empty, which MakeCertificates checks before anything is written.
    char name[] = "/tmp/towers-http-test-XXXXXX";
    if (mkdtemp(name)) folder_ = name;
  }

  bool Openssl(std::vector<std::string> args) {
    args.insert(args.begin(), "openssl");
    return Run(args, file("log.txt")) == 0;
  }

  // Makes a self-signed authority. -nodes leaves the key unencrypted, so openssl does not stop to
  // ask for a passphrase. Without CA:TRUE and keyCertSign a verifier would not accept it as the
  // issuer of the server certificates.
  bool MakeCa(const std::string& name, const std::string& subject) {
    return Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    file(name + ".key"), "-out", file(name + ".pem"), "-days", "2", "-subj", subject, "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  }

  // Works in two steps: a new key with a signing request, then a certificate signed with ca.key,
  // so the authority has to exist first. The extensions go through a file that openssl x509 -req
  // reads with -extfile. For a URL with a numeric address the alternative name has to be of the IP
  // kind, as in IP:127.0.0.1.
  bool MakeServerCertificate(const std::string& name, const std::string& altNames) {
    WriteFile(folder_ / (name + ".ext"),
              "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
              "subjectAltName=" + altNames + "\n");
    return Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    file(name + ".key"), "-out", file(name + ".csr"), "-subj", "/CN=" + name}) &&
           Openssl({"x509", "-req", "-in", file(name + ".csr"), "-CA", file("ca.pem"), "-CAkey", file("ca.key"),
                    "-CAcreateserial", "-out", file(name + ".pem"), "-days", "2", "-extfile", file(name + ".ext")});
  }

  bool MakeCertificates() {
    if (folder_.empty()) return false;
    // && runs these left to right and stops at the first failure, which keeps the authority ahead
    // of the certificates it signs. other-ca signs neither; a test has the client trust it in
    // place of ca.
    return MakeCa("ca", "/CN=Towers Test Authority") && MakeCa("other-ca", "/CN=Towers Other Authority") &&
           MakeServerCertificate("server", "IP:127.0.0.1,DNS:localhost") &&
           MakeServerCertificate("wrongname", "DNS:wrong-name.invalid");
  }

  bool Launch() {
    WriteFile(folder_ / "server.py", kServerScript);
    pid_ = Spawn({"python3", file("server.py"), folder_.string()}, file("log.txt"));
    if (pid_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
      // A missing file and an incomplete read both leave the stream failed, so either leads to
      // another try after 20 ms.
      std::ifstream ports(folder_ / "ports");
      if (ports >> httpPort_ >> httpsPort_ >> wrongNamePort_) return true;
      // An early exit of the script ends the wait at once. waitpid has then reaped the child, and
      // the pid is cleared because the system may reuse the number for another process, which the
      // destructor would signal.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout pid_ stays set, so the destructor still stops the server.
    return false;
  }

  fs::path folder_;
  pid_t pid_ = -1;
  // Filled in the order in which the script lists its servers: plain HTTP, HTTPS with "server",
  // HTTPS with "wrongname".
  int httpPort_ = 0, httpsPort_ = 0, wrongNamePort_ = 0;
};

class WwwLoopbackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { servers_ = Servers::Start(); }
  static void TearDownTestSuite() {
    delete servers_;
    servers_ = nullptr;
  }

  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so the tests use
    // servers_ without a check.
    if (!servers_) GTEST_SKIP() << "python3 or openssl is missing, or the test server did not start";
    HttpSettings& s = HttpClient::Current().settings();
    s.caFile = servers_->file("ca.pem");
    s.noProxy = "*";
    s.connectTimeoutMs = 5000;
    // A request may take 10 s, less than the 15 s Await allows by default, so a hung one ends with
    // its own error and not with a failed wait. Tests that need other limits set them before
    // making the request.
    s.totalTimeoutMs = 10000;
  }

  // Runs frames until the request is done, waiting for the network between
  // frames; at most `seconds` of wall time.
  static bool Await(const WWW& request, double seconds = 15) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!request.isDone() && Clock::now() < deadline) {
      // The wait keeps the loop from spinning, and the step gives the engine a frame in which to
      // hand over what has arrived.
      HttpClient::Current().Wait(10);
      Engine::Step();
    }
    return request.isDone();
  }

  platform::testing::ScopedEngine engine;
  static Servers* servers_;
};

Servers* WwwLoopbackTest::servers_ = nullptr;

TEST_F(WwwLoopbackTest, PostsOverHttpAndHttps) {
  for (const std::string& url : {servers_->http("/echo?x=1"), servers_->https("/echo")}) {
    SCOPED_TRACE(url);
    WWW request(url, Bytes("{\"score\":12}"), {{"X-Kind", "scores"}, {"Content-Type", "application/json"}});
    EXPECT_FALSE(request.isDone());
    ASSERT_TRUE(Await(request)) << servers_->log();
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.text(), "{\"score\":12}");
    const HeaderMap& h = request.responseHeaders();
    EXPECT_EQ(h.at("x-method"), "POST");
    EXPECT_EQ(h.at("X-ECHO-KIND"), "scores");
    EXPECT_EQ(h.at("x-echo-expect"), "");
    EXPECT_EQ(h.at("X-Content-Type"), "application/json");
    // The script sends Set-Cookie twice; repeated headers are joined with a comma and a space.
    EXPECT_EQ(h.at("set-cookie"), "a=1, b=2");
  }
  WWW get(servers_->http("/echo"));
  ASSERT_TRUE(Await(get));
  EXPECT_EQ(get.responseHeaders().at("X-Method"), "GET");
  EXPECT_EQ(HttpClient::Current().pendingCount(), 0);
}

TEST_F(WwwLoopbackTest, TextDropsTheByteOrderMark) {
  WWW request(servers_->https("/utf8"), Bytes("b"));
  ASSERT_TRUE(Await(request));
  // The literal is split before the e, which would otherwise be read as another digit of the hex
  // escape.
  EXPECT_EQ(request.text(), "gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(WwwLoopbackTest, AnErrorStatusGivesTheStatusLineAndKeepsTheHeaders) {
  WWW request(servers_->https("/error"), Bytes("b"));
  ASSERT_TRUE(Await(request));
  EXPECT_EQ(request.error(), "404 Not Found");
  EXPECT_EQ(request.responseCode(), 404);
  EXPECT_EQ(request.responseHeaders().at("x-error-details"), "{\"code\":7,\"status\":\"missing\"}");
  EXPECT_EQ(request.text(), "{\"error\":{\"code\":7}}");

  // A redirect is not followed: had it been, the answer would be a 200 from /echo.
  WWW redirect(servers_->http("/redirect"), Bytes("b"));
  ASSERT_TRUE(Await(redirect));
  EXPECT_EQ(redirect.error(), "302 Found");
  EXPECT_EQ(redirect.responseHeaders().at("location"), "/echo");
}

TEST_F(WwwLoopbackTest, ASlowAnswerTimesOut) {
  HttpClient::Current().settings().totalTimeoutMs = 400;
  const auto start = Clock::now();
  WWW request(servers_->http("/slow"), Bytes("b"));
  ASSERT_TRUE(Await(request, 5));
  EXPECT_EQ(request.error(), "Request timeout");
  // The server sleeps for 5 s, so an end within 3 s shows that the 400 ms limit closed the
  // request.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(WwwLoopbackTest, AnAnswerThatStallsTimesOutWithItsHeadersKept) {
  HttpClient::Current().settings().totalTimeoutMs = 400;
  WWW request(servers_->http("/stall"), Bytes("b"));
  ASSERT_TRUE(Await(request, 5));
  EXPECT_EQ(request.error(), "Request timeout");
  EXPECT_EQ(request.responseHeaders().at("x-started"), "yes");
  // 4 of the 10 announced bytes came before the stall; they stay readable beside the error.
  EXPECT_EQ(request.text(), "half");
}

TEST_F(WwwLoopbackTest, ARefusedConnection) {
  // Held unlistened for the test, so no program beside it can take the port.
  const platform::nettest::ClosedLoopbackPort refusing;
  WWW request("http://127.0.0.1:" + std::to_string(refusing.port()) + "/echo", Bytes("b"));
  ASSERT_TRUE(Await(request));
  EXPECT_EQ(request.error(), "Cannot connect to destination host");
  EXPECT_EQ(request.responseCode(), 0);
}

TEST_F(WwwLoopbackTest, AnUnresolvableName) {
  WWW request("http://no-such-host.invalid/echo", Bytes("b"));
  ASSERT_TRUE(Await(request));
  // With no name server in reach the lookup can run into the time limit instead of failing, which
  // tells nothing about the error text.
  if (request.error() == "Request timeout") GTEST_SKIP() << "no name server answered";
  EXPECT_EQ(request.error(), "Cannot resolve destination host");
}

TEST_F(WwwLoopbackTest, ACertificateThatDoesNotCheckOutIsRefused) {
  struct Case {
    const char* what;
    std::string url;
    std::string caFile;
  };
  // The first two cases use the server that other tests reach without error and change the trust
  // alone; the third keeps ca.pem and changes the certificate.
  const std::vector<Case> cases = {
      {"signed by an authority not trusted", servers_->https("/echo"), servers_->file("other-ca.pem")},
      {"not in the system's trust store", servers_->https("/echo"), ""},
      {"for another host name", servers_->wrongName("/echo"), servers_->file("ca.pem")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpClient::Current().settings().caFile = c.caFile;
    WWW request(c.url, Bytes("b"));
    ASSERT_TRUE(Await(request));
    EXPECT_EQ(request.error(), "Secure connection failed");
    EXPECT_EQ(request.text(), "");
  }
}

TEST_F(WwwLoopbackTest, AFormIsReadBackByAnIndependentParser) {
  WWWForm form;
  form.AddField("player", "Ann");
  // The contents end in CR LF and two hyphens, the bytes that open a boundary line, so a parser
  // that stopped there would lose them. In the expected answer they are the last four pairs,
  // 0d0a2d2d.
  form.AddBinaryData("picture", {0x89, 'P', 'N', 'G', 0, '\r', '\n', '-', '-'}, "board.png", "image/png");
  WWW upload(servers_->https("/form"), form);
  ASSERT_TRUE(Await(upload));
  EXPECT_EQ(upload.error(), "");
  // Each line is name|file name|type|contents in hex. The text field has no file name, so two bars
  // meet; 416e6e is Ann.
  EXPECT_EQ(upload.text(),
            "player||text/plain|416e6e\n"
            "picture|board.png|image/png|89504e47000d0a2d2d");
}

TEST_F(WwwLoopbackTest, TooLargeAnAnswerIsCutOff) {
  // The limit is 1048576 bytes and /big sends 2097152.
  HttpClient::Current().settings().maxResponseBytes = 1 << 20;
  WWW request(servers_->http("/big"), Bytes("b"));
  ASSERT_TRUE(Await(request));
  EXPECT_EQ(request.error(), "Response too large");
}

TEST_F(WwwLoopbackTest, DroppingARunningRequestCancelsItQuietly) {
  classlib::LogCapture log;
  {
    WWW request(servers_->http("/slow"), Bytes("b"));
    // A few short rounds put the request on its way but take far less than the five seconds of
    // /slow, so it is still running when the scope ends.
    for (int i = 0; i < 5; ++i) {
      HttpClient::Current().Wait(10);
      Engine::Step();
    }
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(HttpClient::Current().pendingCount(), 1);
  }
  EXPECT_EQ(HttpClient::Current().pendingCount(), 0);
  Engine::RunFrames(3);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace platform
