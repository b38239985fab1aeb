#pragma once
// The engine's form builder for uploads: a multipart/form-data body.
//
//   WWWForm form;
//   form.AddField("player", "Ann");
//   form.AddBinaryData("picture", pngBytes, "board.png", "image/png");
//   WWW upload(url, form.data(), form.headers());
//
// Text fields are sent as UTF-8. Field and file names are quoted; a quote or
// a line break in them is percent-escaped, so a name cannot add a part or a
// header. The boundary is 40 random letters and digits, chosen again should
// it occur in the content when the form is first encoded; headers() and
// data() agree on it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace platform {

class WWWForm {
 public:
  WWWForm();

  void AddField(const std::string& fieldName, const std::string& value);
  void AddField(const std::string& fieldName, int value);
  // A file part. An empty file name becomes "file.dat" and an empty type
  // "application/octet-stream"; a type with a line break or a control
  // character is refused (classlib::ArgumentError).
  void AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> contents,
                     const std::string& fileName = "", const std::string& mimeType = "");

  // Content-Type: multipart/form-data; boundary=...
  HeaderMap headers() const;
  // The encoded body.
  std::vector<std::uint8_t> data() const;
  const std::string& boundary() const;

 private:
  struct Part {
    std::string name;
    std::string fileName;  // empty for a text field
    std::string type;
    std::vector<std::uint8_t> contents;
  };

  void FixBoundary() const;

  std::vector<Part> parts_;
  mutable std::string boundary_;
  mutable bool boundaryFixed_ = false;
};

}  // namespace platform
