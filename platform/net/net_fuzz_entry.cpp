/*
 * Runs one byte string through three independent checks: the frame decoder, the typed reads and
 * writes, and the match request and answer codecs. Each check takes the whole input afresh, so
 * what one consumes or rejects does not affect the next. A NetworkReaderError counts as a proper
 * refusal of bad input, except when reading back what the writer itself produced. A broken
 * property ends the process through Fail.
 */
#include "platform/net/net_fuzz_entry.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "classlib/log.h"
#include "platform/net/framing.h"
#include "platform/net/match_service.h"
#include "platform/net/network_writer.h"

namespace platform::net {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "network fuzz property failed: %s\n", what);
  std::abort();
}

// The first byte only sets the chunk size, 1 to 16: a first byte of 37 gives 1 + 37 % 16 = 6. The
// remaining bytes are the stream, cut at that size so that frames arrive split across feeds.
void FuzzFraming(std::span<const uint8_t> in) {
  if (in.empty()) return;
  const size_t chunk = 1 + in[0] % 16;
  FrameDecoder d;
  std::vector<uint8_t> frame;
  size_t handedOut = 0;
  for (size_t i = 1; i < in.size(); i += chunk) {
    d.Feed(in.subspan(i, std::min(chunk, in.size() - i)));
    while (d.Next(frame)) {
      if (frame.empty() || frame.size() > kMaxFrameSize) Fail("a frame outside the size limits");
      // The header is counted with the payload, so the total can be compared with stream bytes
      // consumed.
      handedOut += frame.size() + kFrameHeaderSize;
    }
  }
  if (handedOut + d.pending() > in.size() - 1 && !d.failed()) Fail("the decoder made up bytes");
  // Whatever came out re-frames to the same bytes.
  if (!d.failed() && handedOut > 0) {
    // The second decoder gets the same completed frames in one piece, without the unfinished tail.
    FrameDecoder again;
    again.Feed(in.subspan(1, handedOut));
    std::vector<uint8_t> stream;
    while (again.Next(frame)) AppendFrame(stream, frame);
    if (!std::equal(stream.begin(), stream.end(), in.begin() + 1)) Fail("frames do not re-frame to their bytes");
  }
}

// Reads chosen by the input itself; every value read is written again and
// must read back the same.
void FuzzReader(std::span<const uint8_t> in) {
  NetworkReader r(in);
  NetworkWriter w;
  std::vector<int> ops;
  try {
    while (r.Remaining() > 0) {
      const int op = r.ReadByte() % 9;
      // Recorded before the read, so a read that throws leaves a last op with no value behind it;
      // the replay stops there because nothing remains.
      ops.push_back(op);
      switch (op) {
        case 0: w.Write(r.ReadInt16()); break;
        case 1: w.Write(r.ReadUInt16()); break;
        case 2: w.WritePackedUInt32(r.ReadPackedUInt32()); break;
        case 3: w.Write(r.ReadString()); break;
        case 4: w.Write(r.ReadUInt32()); break;
        case 5: w.Write(r.ReadBoolean()); break;
        // Two floats are consumed but only x is written, which is why the replay uses ReadSingle
        // for this op.
        case 6: w.Write(r.ReadVector2().x); break;
        case 7: w.Write(static_cast<uint8_t>(r.ReadColor().a == 0)); break;
        case 8: w.Write(r.ReadNetworkId()); break;
      }
      if (r.Position() > r.Length()) Fail("the reader went past its buffer");
    }
  } catch (const NetworkReaderError&) {
    // A refused read must also leave the position within the buffer.
    if (r.Position() > r.Length()) Fail("the reader went past its buffer");
  }
  // A text grown past the limit by replacement characters is not written.
  if (w.failed()) return;
  // Packed numbers and texts read back exactly.
  NetworkReader back(w.ToArray());
  NetworkWriter again;
  try {
    for (int op : ops) {
      if (back.Remaining() == 0) break;
      switch (op) {
        case 0: again.Write(back.ReadInt16()); break;
        case 1: again.Write(back.ReadUInt16()); break;
        case 2: again.WritePackedUInt32(back.ReadPackedUInt32()); break;
        case 3: again.Write(back.ReadString()); break;
        case 4: again.Write(back.ReadUInt32()); break;
        case 5: again.Write(back.ReadBoolean()); break;
        case 6: again.Write(back.ReadSingle()); break;
        case 7: again.Write(back.ReadByte()); break;
        case 8: again.Write(back.ReadNetworkId()); break;
      }
    }
  } catch (const NetworkReaderError&) {
    Fail("what the writer wrote could not be read back");
  }
  // Bytes are compared, not values, since a NaN float would never equal itself.
  if (again.ToArray() != w.ToArray()) Fail("values did not survive a write and a read");
}

void FuzzMatchMessages(std::span<const uint8_t> in) {
  try {
    uint32_t id = 0;
    const MatchService::Request q = DecodeMatchRequest(in, id);
    uint32_t id2 = 0;
    const MatchService::Request q2 = DecodeMatchRequest(EncodeMatchRequest(id, q), id2);
    if (id2 != id || q2.kind != q.kind || q2.name != q.name || q2.networkId != q.networkId || q2.port != q.port)
      Fail("a match request did not survive a round trip");
    // A directory answers it without failing.
    MatchDirectory d;
    const int client = d.NewClient();
    (void)d.Create(client, "seed", 2, true, "", "127.0.0.1", 7777, 0, q.domain);
    switch (q.kind) {
      case MatchService::Kind::List: (void)d.List(q.page, q.pageSize, q.name, q.filterOutPrivate, q.domain); break;
      case MatchService::Kind::Create:
        (void)d.Create(client, q.name, q.size, q.advertise, q.password, q.address, q.port, q.elo, q.domain);
        break;
      // A new client joins, because the first one already created the seed match.
      case MatchService::Kind::Join: (void)d.Join(d.NewClient(), q.networkId, q.password, q.domain); break;
      case MatchService::Kind::Destroy: (void)d.Destroy(client, q.networkId, q.domain); break;
    }
  } catch (const NetworkReaderError&) {
  }
  // The same bytes are tried as an answer even when they were refused as a request.
  try {
    uint32_t id = 0;
    const MatchAnswer a = DecodeMatchAnswer(in, id);
    if (a.list.size() > static_cast<size_t>(MatchDirectory::kMaxPageSize)) Fail("an answer longer than a page");
  } catch (const NetworkReaderError&) {
  }
}

}  // namespace

int FuzzNetworkInput(const uint8_t* data, size_t size) {
  // The static initialiser silences the log once, on the first call.
  static const bool quiet = [] {
    classlib::Log::SetSink([](classlib::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::span<const uint8_t> in(data, size);
  FuzzFraming(in);
  FuzzReader(in);
  FuzzMatchMessages(in);
  return 0;
}

}  // namespace platform::net
