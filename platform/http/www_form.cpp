/*
 * Collects form parts and encodes them as one multipart/form-data body with a matching
 * Content-Type header. The Add methods only store parts; data() and headers() both ask boundary(),
 * and the first such call tests the random boundary against the stored parts and then settles it.
 * Either may be called first, and both name the same boundary. Add the parts before that call,
 * since the test is not repeated.
 */
#include "platform/http/www_form.h"

#include <algorithm>
#include <random>
#include <string_view>

#include "classlib/errors.h"

namespace platform {
namespace {

constexpr std::size_t kBoundaryLength = 40;
constexpr int kBoundaryTries = 8;

std::string RandomBoundary() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device device;
  // sizeof counts the terminating null: 62 characters give 63, so the highest index picked is 61.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kChars)) - 2);
  std::string out;
  out.reserve(kBoundaryLength);
  for (std::size_t i = 0; i < kBoundaryLength; ++i) out.push_back(kChars[pick(device)]);
  return out;
}

// A name inside a quoted header parameter: quotes and line breaks escaped as
// browsers do for form names.
std::string QuotedName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view needle) {
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

}  // namespace

WWWForm::WWWForm() : boundary_(RandomBoundary()) {}

void WWWForm::AddField(const std::string& fieldName, const std::string& value) {
  // The empty file name marks a plain field, for which data() writes no filename parameter.
  parts_.push_back({fieldName, "", "text/plain; charset=utf-8", std::vector<std::uint8_t>(value.begin(), value.end())});
}

void WWWForm::AddField(const std::string& fieldName, int value) { AddField(fieldName, std::to_string(value)); }

void WWWForm::AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> contents,
                            const std::string& fileName, const std::string& mimeType) {
  // The type is written into the part's header unescaped, unlike the names, which go through
  // QuotedName. A throw here leaves the stored parts as they were.
  for (char c : mimeType) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) throw classlib::ArgumentError("The file type of a form part holds a line break or a control character.");
  }
  parts_.push_back({fieldName, fileName.empty() ? "file.dat" : fileName,
                    mimeType.empty() ? "application/octet-stream" : mimeType, std::move(contents)});
}

void WWWForm::FixBoundary() const {
  if (boundaryFixed_) return;
  boundaryFixed_ = true;
  for (int i = 0; i < kBoundaryTries; ++i) {
    const bool clash = std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) {
      return Contains(p.contents, boundary_) || p.name.find(boundary_) != std::string::npos ||
             p.fileName.find(boundary_) != std::string::npos;
    });
    if (!clash) return;
    boundary_ = RandomBoundary();
  }
}

const std::string& WWWForm::boundary() const {
  FixBoundary();
  return boundary_;
}

HeaderMap WWWForm::headers() const { return {{"Content-Type", "multipart/form-data; boundary=" + boundary()}}; }

std::vector<std::uint8_t> WWWForm::data() const {
  const std::string& b = boundary();
  std::vector<std::uint8_t> out;
  for (const Part& p : parts_) {
    Append(out, "--" + b + "\r\n");
    std::string disposition = "Content-Disposition: form-data; name=" + QuotedName(p.name);
    if (!p.fileName.empty()) disposition += "; filename=" + QuotedName(p.fileName);
    Append(out, disposition + "\r\n");
    // The empty line ends the part's headers; what follows is content.
    Append(out, "Content-Type: " + p.type + "\r\n\r\n");
    out.insert(out.end(), p.contents.begin(), p.contents.end());
    // This line break belongs to the delimiter that follows, so a reader does not count it as
    // content.
    Append(out, "\r\n");
  }
  // The trailing dashes mark the end; a form without parts is this line alone.
  Append(out, "--" + b + "--\r\n");
  return out;
}

}  // namespace platform
