/*
 * Checks the multipart encoder by comparing whole bodies byte for byte or by searching them for
 * fragments. The tests add parts to a form, read boundary(), headers() and data(), and turn the
 * bytes into a string through Text so that gtest can compare and print them. The boundary is
 * random, so the expected text is built around the one the form reports.
 */
#include "platform/http/www_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/errors.h"

namespace platform {
namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(WwwFormTest, EncodesFieldsAndFilesAsMultipart) {
  WWWForm form;
  form.AddField("player", "Ann \xC3\xA9");
  form.AddField("count", 12);
  // The contents hold a zero byte and a CR LF, which must come through unchanged; the expected
  // string gives its length, 7, because a plain literal would end at the zero.
  form.AddBinaryData("picture", {0x89, 'P', 'N', 'G', 0x00, '\r', '\n'}, "board.png", "image/png");
  form.AddBinaryData("blob", {'x'});
  const std::string b = form.boundary();
  ASSERT_EQ(b.size(), 40u);
  EXPECT_EQ(form.headers().at("content-type"), "multipart/form-data; boundary=" + b);
  const std::string expected =
      "--" + b + "\r\n" +
      "Content-Disposition: form-data; name=\"player\"\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n\r\n"
      "Ann \xC3\xA9\r\n"
      "--" + b + "\r\n" +
      "Content-Disposition: form-data; name=\"count\"\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n\r\n"
      "12\r\n"
      "--" + b + "\r\n" +
      "Content-Disposition: form-data; name=\"picture\"; filename=\"board.png\"\r\n"
      "Content-Type: image/png\r\n\r\n" +
      std::string("\x89PNG\0\r\n", 7) + "\r\n"
      "--" + b + "\r\n" +
      "Content-Disposition: form-data; name=\"blob\"; filename=\"file.dat\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n"
      "x\r\n"
      "--" + b + "--\r\n";
  EXPECT_EQ(Text(form.data()), expected);
}

TEST(WwwFormTest, NamesCannotAddPartsOrHeaders) {
  WWWForm form;
  form.AddField("a\"; filename=\"evil\r\nX-Injected: 1", "v");
  form.AddBinaryData("f", {'x'}, "we\"ird\n.png", "image/png");
  const std::string data = Text(form.data());
  EXPECT_NE(data.find("name=\"a%22; filename=%22evil%0D%0AX-Injected: 1\"\r\n"), std::string::npos);
  EXPECT_NE(data.find("filename=\"we%22ird%0A.png\"\r\n"), std::string::npos);
  // The escaped name still contains X-Injected, so the search is for a line that starts with it.
  EXPECT_EQ(data.find("\r\nX-Injected"), std::string::npos);
  EXPECT_THROW(form.AddBinaryData("g", {'x'}, "g.png", "image/png\r\nX-Injected: 1"), classlib::ArgumentError);
}

TEST(WwwFormTest, TheBoundaryIsFreshPerFormAndStable) {
  WWWForm a, b;
  EXPECT_NE(a.boundary(), b.boundary());
  const std::string first = a.boundary();
  a.AddField("later", "v");
  EXPECT_EQ(a.boundary(), first);
  EXPECT_NE(Text(a.data()).find("--" + first + "--\r\n"), std::string::npos);
  EXPECT_EQ(a.headers().at("Content-Type"), "multipart/form-data; boundary=" + first);
  // With no parts the body is the closing boundary line alone.
  WWWForm empty;
  EXPECT_EQ(Text(empty.data()), "--" + empty.boundary() + "--\r\n");
}

}  // namespace
}  // namespace platform
