#pragma once
// Mail submission over SMTP (port 587 by default) with STARTTLS required, the
// server's certificate chain and host name verified, and login with the
// configured account. Messages are MIME: a UTF-8 plain-text body and any
// number of base64 file attachments.
//
// Texts that become header fields (addresses, subject, display name) cannot
// add header lines: addresses with anything but a plain local@domain form are
// refused, CR and LF in a subject or name become spaces.
#include <string>
#include <vector>

namespace app {

struct MailAccount {
  std::string host;
  int port = 587;
  std::string userName;
  std::string password;
  // PEM file of the certificate authorities to trust; empty means the
  // system's trust store.
  std::string caBundlePath;
  long timeoutSeconds = 30;

  bool IsConfigured() const { return !host.empty() && !userName.empty() && !password.empty(); }
};

struct MailAttachment {
  std::string fileName;
  std::string contentType = "application/octet-stream";
  std::string data;
};

struct MailMessage {
  std::string fromAddress;
  std::string fromDisplayName;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::string subject;
  std::string body;
  std::vector<MailAttachment> attachments;
};

struct MailSendResult {
  bool sent = false;
  // Why the mail was not sent, in words a player can be shown.
  std::string message;
};

// A bare address: local@domain, printable ASCII without spaces, quotes,
// angle brackets, commas, semicolons or backslashes.
bool IsPlainMailAddress(const std::string& address);
// CR and LF replaced by spaces.
std::string SanitizeHeaderText(const std::string& text);

// The full message text with CRLF line ends. Raises classlib::ArgumentError
// for an address that is not plain or a message without recipients.
std::string BuildMimeMessage(const MailMessage& message);

class SmtpClient {
 public:
  explicit SmtpClient(MailAccount account) : account_(std::move(account)) {}
  // Sends synchronously. Never throws: every failure is in the result.
  MailSendResult Send(const MailMessage& message) const;

 private:
  MailAccount account_;
};

}  // namespace app
