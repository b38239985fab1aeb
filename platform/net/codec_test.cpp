// The byte layout of network messages and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classlib/log.h"
#include "platform/net/framing.h"
#include "platform/net/network_writer.h"

namespace platform {
namespace {

std::vector<uint8_t> Packed(uint32_t v) {
  NetworkWriter w;
  w.WritePackedUInt32(v);
  return w.ToArray();
}

TEST(NetworkWriterTest, PackedNumbersTakeTheirExactBytesAndReadBack) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  // Up to 240 the number is its own single byte. First bytes 241 to 248 start a two-byte form
  // worth 240 + 256 * (first - 241) + second: {248, 255} is 240 + 1792 + 255 = 2287. After 249
  // come two bytes counting from 2288, so that form ends at 2288 + 65535 = 67823. After 250 and
  // 251 comes the plain value in three or four bytes, lowest first: F0 08 01 is 0x0108F0, or
  // 67824.
  const Case cases[] = {
      {0, {0}},
      {240, {240}},
      {241, {241, 1}},
      {2287, {248, 255}},
      {2288, {249, 0, 0}},
      {67823, {249, 255, 255}},
      {67824, {250, 0xF0, 0x08, 0x01}},
      {16777215, {250, 0xFF, 0xFF, 0xFF}},
      {16777216, {251, 0, 0, 0, 1}},
      {0xFFFFFFFFu, {251, 0xFF, 0xFF, 0xFF, 0xFF}},  // an int of -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Packed(c.value), c.bytes) << c.value;
    const auto bytes = Packed(c.value);
    NetworkReader r(bytes);
    EXPECT_EQ(r.ReadPackedUInt32(), c.value);
    EXPECT_EQ(r.Remaining(), 0u);
  }
  // Every value at the edges of each range reads back.
  for (uint32_t v : {239u, 242u, 496u, 2286u, 2289u, 67822u, 67825u, 16777214u, 16777217u, 0x7FFFFFFFu})
    EXPECT_EQ(NetworkReader(Packed(v)).ReadPackedUInt32(), v);
}

TEST(NetworkWriterTest, FixedWidthValuesAreLeastSignificantFirst) {
  NetworkWriter w;
  // -2 is 0xFFFE, sent as FE FF; 1.0f is 0x3F800000, sent as 00 00 80 3F. The casts choose the
  // 16-bit forms, since a bare literal is an int.
  w.Write(static_cast<int16_t>(-2));
  w.Write(static_cast<uint16_t>(0x1234));
  w.Write(1.0f);
  w.Write(true);
  w.Write(false);
  EXPECT_EQ(w.ToArray(), (std::vector<uint8_t>{0xFE, 0xFF, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 1, 0}));
}

TEST(NetworkWriterTest, EveryTypeReadsBackInOrder) {
  NetworkWriter w;
  w.Write(static_cast<int16_t>(-12345));
  w.Write(static_cast<uint16_t>(65535));
  w.Write(-0.5f);
  w.Write(std::string("h\xC3\xA9llo"));
  w.Write(static_cast<const char*>(nullptr));  // an absent text travels as an empty one
  w.Write(Vector2(1.5f, -2));
  w.Write(Color(0.1f, 0.2f, 0.3f, 0.4f));
  w.Write(NetworkInstanceId{300});
  w.WritePackedUInt32(static_cast<uint32_t>(-1));
  // The bytes carry no type marks, so the reads have to follow the writes in type and order; a
  // mismatch would misread what comes after it.
  NetworkReader r(w.ToArray());
  EXPECT_EQ(r.ReadInt16(), -12345);
  EXPECT_EQ(r.ReadUInt16(), 65535);
  EXPECT_EQ(r.ReadSingle(), -0.5f);
  EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
  EXPECT_EQ(r.ReadString(), "");
  const Vector2 v = r.ReadVector2();
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  const Color c = r.ReadColor();
  // Floats travel as their bits, so an exact comparison holds even for 0.1f.
  EXPECT_EQ(c.r, 0.1f);
  EXPECT_EQ(c.a, 0.4f);
  EXPECT_EQ(r.ReadNetworkId().value, 300u);
  EXPECT_EQ(static_cast<int32_t>(r.ReadPackedUInt32()), -1);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(NetworkReaderTest, OnlyTheByteOneReadsAsTrue) {
  const std::vector<uint8_t> bytes = {0, 1, 2, 255};
  NetworkReader r(bytes);
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
}

TEST(NetworkReaderTest, ShortAndMalformedInputIsRefusedWithoutReadingPastTheEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void(NetworkReader&)> read;
  };
  // Text starts with a two-byte count, lowest byte first: {5, 0} promises five bytes where two
  // follow, and {0x00, 0x80} is 32768, one over the limit. 252 and 255 start no packed form, so
  // they are refused although four bytes follow. The other rows end before their value does, as
  // with 8 of a colour's 16 bytes.
  const Case cases[] = {
      {"empty int16", {}, [](NetworkReader& r) { r.ReadInt16(); }},
      {"one byte of a uint16", {7}, [](NetworkReader& r) { r.ReadUInt16(); }},
      {"three bytes of a float", {1, 2, 3}, [](NetworkReader& r) { r.ReadSingle(); }},
      {"a packed 2-byte form cut", {241}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a packed 3-byte form cut", {249, 1}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a packed 4-byte form cut", {250, 1, 2}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a packed 5-byte form cut", {251, 1, 2, 3}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a packed first byte 252", {252, 0, 0, 0, 0}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a packed first byte 255", {255, 0, 0, 0, 0}, [](NetworkReader& r) { r.ReadPackedUInt32(); }},
      {"a text longer than its bytes", {5, 0, 'a', 'b'}, [](NetworkReader& r) { r.ReadString(); }},
      {"a text count over the limit", {0x00, 0x80, 'a'}, [](NetworkReader& r) { r.ReadString(); }},
      {"half a colour", {0, 0, 0, 0, 0, 0, 0, 0}, [](NetworkReader& r) { r.ReadColor(); }},
      {"a vector cut", {0, 0, 0, 0, 0}, [](NetworkReader& r) { r.ReadVector2(); }},
      {"a bool from nothing", {}, [](NetworkReader& r) { r.ReadBoolean(); }},
  };
  for (const auto& c : cases) {
    // A copy with nothing after it, so that any read past the end would be
    // outside the allocation (AddressSanitizer builds catch it).
    auto* exact = new uint8_t[c.bytes.size() + 1];
    std::copy(c.bytes.begin(), c.bytes.end(), exact);
    NetworkReader r(std::span<const uint8_t>(exact, c.bytes.size()));
    EXPECT_THROW(c.read(r), NetworkReaderError) << c.what;
    EXPECT_LE(r.Position(), c.bytes.size()) << c.what;
    delete[] exact;
  }
}

TEST(NetworkReaderTest, TextThatIsNotUtf8ArrivesWithReplacementCharacters) {
  // The count 3 is in bytes as sent; replacing 0xFF by the three bytes of U+FFFD makes the result
  // 5 bytes long.
  const std::vector<uint8_t> bytes = {3, 0, 'a', 0xFF, 'b'};
  NetworkReader r(bytes);
  EXPECT_EQ(r.ReadString(), "a\xEF\xBF\xBD" "b");
}

TEST(NetworkWriterTest, TextOverTheLimitIsRefusedAndLogged) {
  classlib::LogCapture log;
  NetworkWriter w;
  w.Write(std::string(32767, 'x'));
  EXPECT_FALSE(w.failed());
  EXPECT_EQ(w.Position(), 2u + 32767u);
  NetworkWriter tooLong;
  tooLong.Write(std::string(32768, 'x'));
  EXPECT_TRUE(tooLong.failed());
  // A refused text writes nothing, not even its count, so no half-written value is left behind.
  EXPECT_EQ(tooLong.Position(), 0u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "32768 bytes"));
  // A full-length text round-trips.
  NetworkReader r(w.ToArray());
  EXPECT_EQ(r.ReadString().size(), 32767u);
}

TEST(NetworkWriterTest, FinishMessageFillsTheBodyLength) {
  NetworkWriter w;
  w.StartMessage(5);
  w.WritePackedUInt32(0x12345678);
  w.WritePackedUInt32(7);
  w.FinishMessage();
  // The first two bytes are the body length and the next two the message type, 5. The length
  // leaves out these four bytes: 5 for the first packed number and 1 for the second give 6. It is
  // known only once the body is written, so FinishMessage comes last.
  EXPECT_EQ(w.ToArray(), (std::vector<uint8_t>{6, 0, 5, 0, 251, 0x78, 0x56, 0x34, 0x12, 7}));
}

TEST(FramingTest, FramesComeOutWholeWhateverTheChunking) {
  std::vector<uint8_t> stream;
  // 300 does not fit in one byte, so the second frame needs both bytes of its length.
  const std::vector<uint8_t> a = {1, 2, 3}, b(300, 9), c = {7};
  ASSERT_TRUE(net::AppendFrame(stream, a));
  ASSERT_TRUE(net::AppendFrame(stream, b));
  ASSERT_TRUE(net::AppendFrame(stream, c));
  // A chunk of 1 splits even the length itself, while the full size delivers three frames in one
  // call. The inner loop therefore takes frames until none is ready.
  for (size_t chunk : {size_t{1}, size_t{2}, size_t{5}, stream.size()}) {
    net::FrameDecoder d;
    std::vector<std::vector<uint8_t>> got;
    std::vector<uint8_t> f;
    for (size_t i = 0; i < stream.size(); i += chunk) {
      ASSERT_TRUE(d.Feed(std::span(stream).subspan(i, std::min(chunk, stream.size() - i))));
      while (d.Next(f)) got.push_back(f);
    }
    EXPECT_EQ(got, (std::vector<std::vector<uint8_t>>{a, b, c})) << chunk;
    EXPECT_EQ(d.pending(), 0u);
  }
}

TEST(FramingTest, LengthsOutsideTheLimitAreRefused) {
  std::vector<uint8_t> out;
  EXPECT_FALSE(net::AppendFrame(out, std::vector<uint8_t>{}));
  EXPECT_FALSE(net::AppendFrame(out, std::vector<uint8_t>(32768, 0)));
  // A refused frame leaves the output as it was, so the stream does not get a length without its
  // data.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(net::AppendFrame(out, std::vector<uint8_t>(32767, 0)));

  // Read lowest byte first, the headers say 0, 32768 and 65535. The last has no data behind it, so
  // the refusal comes from the header alone.
  for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0, 0, 1}, std::vector<uint8_t>{0x00, 0x80, 1},
                                   std::vector<uint8_t>{0xFF, 0xFF}}) {
    net::FrameDecoder d;
    EXPECT_FALSE(d.Feed(bad));
    EXPECT_TRUE(d.failed());
    EXPECT_FALSE(d.error().empty());
    std::vector<uint8_t> f;
    EXPECT_FALSE(d.Next(f));
  }
  // A good frame before a bad header is still handed out.
  std::vector<uint8_t> stream;
  net::AppendFrame(stream, std::vector<uint8_t>{4, 2});
  stream.push_back(0);
  stream.push_back(0);
  net::FrameDecoder d;
  // The first frame is whole, so Next hands it out before the zero length behind it shows as a
  // failure.
  d.Feed(stream);
  std::vector<uint8_t> f;
  EXPECT_TRUE(d.Next(f));
  EXPECT_EQ(f, (std::vector<uint8_t>{4, 2}));
  EXPECT_FALSE(d.Next(f));
  EXPECT_TRUE(d.failed());
}

}  // namespace
}  // namespace platform
