#include "app/smtp_client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "platform/crypto/base64.h"
#include "platform/http/curl_global.h"
#include "classlib/errors.h"

namespace app {
namespace {

bool IsAsciiOnly(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// An RFC 2047 encoded word when the text is not plain ASCII.
std::string EncodeHeaderWord(const std::string& text) {
  const std::string clean = SanitizeHeaderText(text);
  if (IsAsciiOnly(clean)) return clean;
  return "=?UTF-8?B?" + platform::Base64Encode(std::string_view(clean)) + "?=";
}

std::string QuotedDisplayName(const std::string& name) {
  const std::string clean = SanitizeHeaderText(name);
  if (!IsAsciiOnly(clean)) return EncodeHeaderWord(clean);
  std::string quoted = "\"";
  for (char c : clean) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string SafeFileName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '"' || c == '\\' || c == '\r' || c == '\n' || c == '/') continue;
    out.push_back(c);
  }
  return out.empty() ? "attachment" : out;
}

std::string WrappedBase64(std::string_view data) {
  const std::string encoded = platform::Base64Encode(data);
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); i += 76) {
    out += encoded.substr(i, 76);
    out += "\r\n";
  }
  return out;
}

std::string RandomToken() {
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  std::lock_guard lock(mutex);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 24; ++i) token.push_back(kDigits[engine() % 16]);
  return token;
}

std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

void RequirePlain(const std::string& address, const char* role) {
  if (!IsPlainMailAddress(address)) {
    throw classlib::ArgumentError(std::string("not a plain mail address (") + role + ")");
  }
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string out;
  for (const auto& a : addresses) {
    if (!out.empty()) out += ", ";
    out += a;
  }
  return out;
}

struct Upload {
  const std::string* data;
  std::size_t offset = 0;
};

std::size_t ReadPayload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t room = size * count;
  const std::size_t left = upload->data->size() - upload->offset;
  const std::size_t n = left < room ? left : room;
  std::memcpy(buffer, upload->data->data() + upload->offset, n);
  upload->offset += n;
  return n;
}

}  // namespace

bool IsPlainMailAddress(const std::string& address) {
  const std::size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
  if (address.find('@', at + 1) != std::string::npos) return false;
  if (address.size() > 254) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7F) return false;
    if (std::strchr("\"<>(),;:\\[]", c) != nullptr) return false;
  }
  const std::string domain = address.substr(at + 1);
  return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

std::string SanitizeHeaderText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string BuildMimeMessage(const MailMessage& message) {
  RequirePlain(message.fromAddress, "sender");
  if (message.to.empty()) throw classlib::ArgumentError("a mail needs at least one recipient");
  for (const auto& a : message.to) RequirePlain(a, "recipient");
  for (const auto& a : message.cc) RequirePlain(a, "copy recipient");

  std::string out;
  out += "Date: " + DateHeader() + "\r\n";
  out += "From: ";
  if (!message.fromDisplayName.empty()) out += QuotedDisplayName(message.fromDisplayName) + " ";
  out += "<" + message.fromAddress + ">\r\n";
  out += "To: " + AddressList(message.to) + "\r\n";
  if (!message.cc.empty()) out += "Cc: " + AddressList(message.cc) + "\r\n";
  out += "Subject: " + EncodeHeaderWord(message.subject) + "\r\n";
  const std::string domain = message.fromAddress.substr(message.fromAddress.find('@') + 1);
  out += "Message-ID: <" + RandomToken() + "@" + domain + ">\r\n";
  out += "MIME-Version: 1.0\r\n";

  const std::string textPart =
      "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
      WrappedBase64(message.body);
  if (message.attachments.empty()) {
    out += textPart;
    return out;
  }
  const std::string boundary = "=_part_" + RandomToken();
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a multi-part message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + textPart;
  for (const auto& a : message.attachments) {
    const std::string name = SafeFileName(a.fileName);
    const std::string type = SanitizeHeaderText(a.contentType.empty() ? "application/octet-stream" : a.contentType);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + type + "; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += WrappedBase64(a.data);
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

MailSendResult SmtpClient::Send(const MailMessage& message) const {
  MailSendResult result;
  if (!account_.IsConfigured()) {
    result.message = "The problem report was not sent: no mail account is configured.";
    return result;
  }
  std::string payload;
  try {
    payload = BuildMimeMessage(message);
  } catch (const std::exception& e) {
    result.message = std::string("The problem report was not sent: ") + e.what() + ".";
    return result;
  }
  if (account_.host.find_first_of("/?#@ \r\n") != std::string::npos) {
    result.message = "The problem report was not sent: the mail server name is not valid.";
    return result;
  }

  CURL* curl = platform::CurlGlobalInit() ? curl_easy_init() : nullptr;
  if (!curl) {
    result.message = "The problem report was not sent: the mail client could not start.";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  const std::string url = "smtp://" + account_.host + ":" + std::to_string(account_.port);
  const std::string from = "<" + message.fromAddress + ">";
  curl_slist* recipients = nullptr;
  for (const auto& a : message.to) recipients = curl_slist_append(recipients, ("<" + a + ">").c_str());
  for (const auto& a : message.cc) recipients = curl_slist_append(recipients, ("<" + a + ">").c_str());
  Upload upload{&payload};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  // STARTTLS is required: the login never travels in the clear.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!account_.caBundlePath.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, account_.caBundlePath.c_str());
  curl_easy_setopt(curl, CURLOPT_USERNAME, account_.userName.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, account_.password.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(payload.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, account_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, account_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);

  if (code == CURLE_OK) {
    result.sent = true;
    return result;
  }
  std::string reason = errorText[0] ? errorText : curl_easy_strerror(code);
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      result.message = "The problem report was not sent: the mail server's certificate could not be verified (" +
                       reason + ").";
      break;
    case CURLE_USE_SSL_FAILED:
      result.message = "The problem report was not sent: the mail server does not offer an encrypted connection.";
      break;
    case CURLE_LOGIN_DENIED:
      result.message = "The problem report was not sent: the mail server refused the login.";
      break;
    default:
      result.message = "The problem report was not sent: " + reason + ".";
      break;
  }
  return result;
}

}  // namespace app
