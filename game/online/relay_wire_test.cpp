// The relay's messages on the wire: every message's ids, argument list and
// bytes against the layout (a table written out here from the message list,
// encoded by hand), the registration, and the argument encodings' edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/online/network_relay.h"

namespace game {
namespace {

// Argument kinds: i int, f float, b bool, s string, v Vector2, c Color, a int[].
struct Row {
  // Matched as text against the relay's own table and used as the key into the encoded bytes, so
  // it must be spelled exactly as in the relay's message list.
  const char* name;
  uint32_t command;  // 0: none
  // Zero here too means no such direction: ResolveRandomCards goes only as a command,
  // SetPlayerCard only as a client call.
  uint32_t clientCall;
  const char* args;
};

// The message list as specified, in slot order.
const std::vector<Row> kRows = {
    {"SelectWorker", 0x53c1a44, 0xe7bbd82e, "i"},
    {"SetAssignedVariant", 0xda87677, 0xd9f2a6e1, "s"},
    {"SetSharedStatus", 0xcbfe5587, 0x4caa25dd, "s"},
    {"StoreCardChoice", 0x35feb12, 0x9d8932fc, "ss"},
    {"SyncRemainingTime", 0xc77c2c17, 0x7c732181, "f"},
    {"HandlePlayerLeft", 0x8ad6af71, 0xb827fc7, "i"},
    {"ShowVariantNotice", 0xdc5ff7f6, 0x9156ed60, "ssbb"},
    {"SaveVariantChoice", 0x94aa066e, 0x49a0fbd8, "ss"},
    {"StartVariantFlow", 0x47491f85, 0x562239db, ""},
    {"PlayPassMove", 0x1e894d6e, 0xd38042d8, ""},
    {"Resign", 0xe30155fc, 0x119ec152, ""},
    {"CommitSelectedMove", 0xbc90c67c, 0xb980b452, ""},
    {"PlayerActionQ", 0x37fd7c71, 0x21e53447, ""},
    {"ApplyCellActionFromNetwork", 0xdb512181, 0x757a696b, "isii"},
    {"PlayBoardEffects", 0x2af65c65, 0xdfed51cf, "bb"},
    {"PlaySoundOneShot", 0xe91a372f, 0x8a280419, "s"},
    {"ApplyRemoteMoveText", 0xc92d1eb2, 0xf7ca8a08, "ssibb"},
    {"SyncFourPoints", 0xa2b312c1, 0x8c9aca97, "vvvv"},
    {"SyncOnePoint", 0x371ab216, 0x45f3cc6c, "v"},
    {"PlayerActionE", 0xfd17f514, 0x502737fe, ""},
    {"PlayerActionF", 0xee908af2, 0x8ad74846, ""},
    {"PlaySpecialMoveB", 0x06257fe5, 0xa7334ccf, ""},
    {"PassStepB", 0xa65f916f, 0x3b2dcbd9, ""},
    {"HighlightAllWorkers", 0xbc906827, 0xb98055fd, ""},
    {"PassStepA", 0x68ce1401, 0x6dc726d7, ""},
    {"PlayerActionD", 0xd4ef9123, 0x75fd5e0d, ""},
    {"PlayerActionC", 0x81263e64, 0x1b4f864e, ""},
    {"PlayerActionP", 0xc47edf23, 0x658cac0d, ""},
    {"PassStepD", 0xbc939c3e, 0xb9838a14, ""},
    {"PassStepF", 0xbc8a4b7e, 0xb97a3954, ""},
    {"ClearCellHighlights", 0xa89149b3, 0x42ba919d, ""},
    {"PassStepG", 0xd426ac61, 0x7534794b, ""},
    {"PassStepC", 0x14cb999c, 0x957769f2, ""},
    {"PlaySpecialMoveA", 0x14ca1254, 0x9575e2aa, ""},
    {"PassStepE", 0xe4a42ae2, 0x146d4f36, ""},
    {"ResolveAction", 0xd7786a5d, 0xf804b333, "iiffs"},
    {"CardPowerEffects", 0x16fc6962, 0x7f93b4c, "iiff"},
    {"CardAction", 0x52b6dcd, 0xa2480a3, "iiffb"},
    {"ApplyChosenMove", 0x528a0b0, 0x2188e86, "iiff"},
    {"MoveAndBuild", 0x93342a5d, 0x280264c7, "iiffb"},
    {"ApplyMoveWithSound", 0xd77b401f, 0xf80788f5, "iiff"},
    {"ShortActionB", 0xbd8edf62, 0xba7ecd38, "iiff"},
    {"RemoveTaggedAtCells", 0x989755ee, 0x3da75558, "iiff"},
    {"ApplyMoveList", 0x52d8b6ab, 0x57d1c981, "iaaa"},
    {"WorkerAction", 0x1e166b16, 0xbf243800, "iiffb"},
    {"ShortActionC", 0xd77cde94, 0xf809276a, "iiff"},
    {"DirectionIndicator", 0x619d27cc, 0x2aaf4b6, "ii"},
    {"SetPendingCell", 0xf6292738, 0xab201ca2, "ii"},
    {"ClearHighlights", 0xa372e2db, 0x38411d45, "ii"},
    {"WorkerMove", 0xc9f52de1, 0xf8929937, "iiii"},
    {"FinishAction", 0xc5ef1d78, 0xf48c88ce, "iiii"},
    {"WorkerTurn", 0x172da40e, 0x82a75f8, "iiii"},
    {"ShortActionA", 0x17f10571, 0x8edd75b, "iiii"},
    {"PlayerActionS", 0xba5cfeb6, 0xd1f64a8c, "iiii"},
    {"CompleteWorkerStep", 0xca315026, 0x6b3f1d10, "iiiiff"},
    {"RebuildBoardObjects", 0x2da9d7ee, 0xae55a844, ""},
    {"RebuildBoardAndAdvance", 0x7230e86, 0xef3f72dc, ""},
    {"UndoLastTurn", 0xd248a6d5, 0x735673bf, ""},
    {"HudUndo", 0xf001fe92, 0x84d038fc, ""},
    {"SwitchPlayerPanelB", 0x9e052d45, 0x382e752f, ""},
    {"SwitchPlayerPanel", 0x188cf93d, 0x1d860c13, ""},
    {"ShowCardInfo", 0x951d4f25, 0x63d55caf, "isci"},
    {"SetPlayerCard", 0, 0x4f4912eb, "is"},
    {"SetCardOptionA", 0, 0x27769db2, "ii"},
    {"SetCardOptionB", 0, 0x430b38ad, "ii"},
    {"InitCardOptionsA", 0, 0xeeff76f7, "i"},
    {"InitCardOptionsB", 0, 0xa9411f2, "i"},
    {"AssignOptionCard", 0, 0x7ad9b03e, "ii"},
    {"SelectCardOption", 0x2334abf1, 0xb6f2ae45, "i"},
    {"ResolveRandomCards", 0xae3b4601, 0, ""},
    {"PickRandomOptionB", 0x3e49e188, 0, ""},
    {"IncrementSyncedInt", 0x6e16a351, 0, ""},
    {"SyncHistoryCount", 0xca6fb672, 0x4b1b86c8, "ii"},
    {"SetNetworkFlagPair", 0xdabd8c68, 0x7bcb5952, "b"},
    {"HandOverTurn", 0xed6e1cc8, 0x407d5fb2, "i"},
    {"SetToggleByName", 0x1f8d19b0, 0x24862c86, "sb"},
    {"DestroyPlayerObject", 0xb9b2326f, 0x53db7a59, "i"},
    {"PlacePiece", 0x17e9966f, 0x1846c7c1, "iiii"},
    {"MarkWorker", 0xe49cc5a4, 0x133a30fa, "ii"},
    {"ShowCellEffectAtHeight", 0x29588ef0, 0xce688e5a, "ii"},
};

// The layout, encoded by hand.
void Packed(std::vector<uint8_t>& out, uint32_t v) {
  // The first byte tells the reader how long the number is: up to 240 it is the value itself, and
  // 241 to 251 announce one to four more bytes.
  if (v <= 240) {
    out.push_back(static_cast<uint8_t>(v));
  } else if (v <= 2287) {
    // Two-byte form, for 241 to 2287. The first byte carries the high bits and stays within 241 to
    // 248: 300 - 240 = 60 gives 241, 60, and 2287 gives 248, 255.
    out.push_back(static_cast<uint8_t>(((v - 240) >> 8) + 241));
    out.push_back(static_cast<uint8_t>((v - 240) & 0xFF));
  } else if (v <= 67823) {
    // Three-byte form, for 2288 to 67823. Here the high byte comes first, unlike the longer forms
    // below: 2290 gives 249, 0, 2.
    out.push_back(249);
    out.push_back(static_cast<uint8_t>((v - 2288) >> 8));
    out.push_back(static_cast<uint8_t>((v - 2288) & 0xFF));
  } else if (v <= 16777215) {
    // Marker 250 and three bytes, low byte first, with no offset subtracted: 70000 is 0x11170 and
    // gives 250, 0x70, 0x11, 0x01.
    out.push_back(250);
    for (int i = 0; i < 3; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  } else {
    // Marker 251 and the full four bytes, low byte first. A negative int cast to unsigned lands
    // here, so small negatives are the longest numbers on the wire.
    out.push_back(251);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}
void Float(std::vector<uint8_t>& out, float f) {
  // Copies the bit pattern rather than converting the value, then writes it low byte first: 1.5f
  // is 0x3FC00000 and gives 00 00 C0 3F.
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
// Fixed width, low byte first. Lengths, counts and the message type use this form, not the packed
// one.
void U16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The sample value of each kind, different per argument position k.
int SampleInt(int k) { return k % 2 == 0 ? -1 - k : 300 * k; }
// Halves and small whole numbers are exact in binary, so the decoded values can be compared with
// plain equality.
float SampleFloat(int k) { return 1.5f + static_cast<float>(k); }
bool SampleBool(int k) { return k % 2 == 0; }
// Position 0 covers the empty text. Elsewhere the two-byte letter makes bytes and characters
// differ: at position 1 the text has three characters but four bytes, so a length counted in
// characters would show.
std::string SampleString(int k) { return k == 0 ? std::string() : "w\xC3\xA9" + std::to_string(k); }
platform::Vector2 SampleVector(int k) { return {static_cast<float>(k), -2.0f}; }
platform::Color SampleColor(int) { return {0.25f, 0.5f, 0.75f, 1.0f}; }
// Position 1 covers the empty array. Elsewhere the elements cross the packed forms: -1 takes five
// bytes, 0 and 240 one each, and 2288 + k three.
std::vector<int> SampleArray(int k) { return k == 1 ? std::vector<int>{} : std::vector<int>{-1, 0, 240, 2288 + k}; }

// Builds the whole message from the argument letters: length, type, message id, object id,
// arguments. It uses only the hand-written encoders above, so a mistake in the relay's encoder
// cannot cancel itself out in the comparison.
std::vector<uint8_t> Expected(int16_t type, uint32_t id, uint32_t netId, const std::string& kinds) {
  std::vector<uint8_t> body;
  U16(body, static_cast<uint16_t>(type));
  Packed(body, id);
  Packed(body, netId);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const int n = static_cast<int>(k);
    switch (kinds[k]) {
      // The cast keeps the two's complement bits: -1 becomes 0xFFFFFFFF and is written as 251 and
      // four 0xFF bytes.
      case 'i': Packed(body, static_cast<uint32_t>(SampleInt(n))); break;
      case 'f': Float(body, SampleFloat(n)); break;
      case 'b': body.push_back(SampleBool(n) ? 1 : 0); break;
      case 's': {
        const std::string s = SampleString(n);
        // The length is the byte count of the UTF-8 text, and no terminator follows the bytes.
        U16(body, static_cast<uint16_t>(s.size()));
        body.insert(body.end(), s.begin(), s.end());
        break;
      }
      case 'v': Float(body, SampleVector(n).x); Float(body, SampleVector(n).y); break;
      // The components are written out because the sample colour is the same at every position.
      case 'c': for (float f : {0.25f, 0.5f, 0.75f, 1.0f}) Float(body, f); break;
      case 'a': {
        const std::vector<int> a = SampleArray(n);
        // The element count is a fixed two-byte number, while the elements after it are packed.
        U16(body, static_cast<uint16_t>(a.size()));
        for (int v : a) Packed(body, static_cast<uint32_t>(v));
        break;
      }
    }
  }
  // The length leaves out the type's two bytes and its own. With no arguments and object id 5 the
  // body is 2 + 5 + 1 = 8 bytes, so the length says 6 and the whole message is 10 bytes.
  const auto length = static_cast<uint16_t>(body.size() - 2);
  // Goes in front last, because the length is known only once the arguments are written.
  body.insert(body.begin(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
  return body;
}

// Declared without a general definition, so an argument type with no specialization below does not
// link. A new type needs one here, and a letter with the same sample in Expected.
template <class T> T Sample(int k);
template <> int Sample<int>(int k) { return SampleInt(k); }
template <> float Sample<float>(int k) { return SampleFloat(k); }
template <> bool Sample<bool>(int k) { return SampleBool(k); }
template <> std::string Sample<std::string>(int k) { return SampleString(k); }
template <> platform::Vector2 Sample<platform::Vector2>(int k) { return SampleVector(k); }
template <> platform::Color Sample<platform::Color>(int k) { return SampleColor(k); }
template <> std::vector<int> Sample<std::vector<int>>(int k) { return SampleArray(k); }

template <class Tuple, std::size_t... I>
Tuple SampleTuple(std::index_sequence<I...>) {
  return Tuple(Sample<std::tuple_element_t<I, Tuple>>(static_cast<int>(I))...);
}

// The relay's own bytes of every message (command and client call) with the
// sample arguments, by name. One function per argument list, called for
// every message, keeps the test quick to compile.
struct Encoded {
  // Left empty when the message has no id for that direction.
  std::vector<uint8_t> command, clientCall;
  int argumentCount = 0;
};
template <class T>
void EncodeSample(relay::MessageId id, const char* name, uint32_t netId, std::map<std::string, Encoded>& out) {
  const T a = SampleTuple<T>(std::make_index_sequence<std::tuple_size_v<T>>{});
  const relay::MessageInfo& info = relay::Info(id);
  // The entry is made before the ids are checked, so a message is found by name whichever
  // directions it has.
  Encoded& e = out[name];
  e.argumentCount = static_cast<int>(std::tuple_size_v<T>);
  if (info.commandId != 0) e.command = relay::WireBytes(platform::MsgType::Command, info.commandId, {netId}, a);
  if (info.clientCallId != 0) e.clientCall = relay::WireBytes(platform::MsgType::Rpc, info.clientCallId, {netId}, a);
}
std::map<std::string, Encoded> RelayBytes(uint32_t netId) {
  std::map<std::string, Encoded> out;
// Expands once per entry of the relay's message list. It takes the entry's name for the argument
// tuple, the id and the map key, and ignores the remaining fields.
#define TOWERS_TEST_ENCODE(N, ...) EncodeSample<relay::args::N>(relay::MessageId::N, #N, netId, out);
  TOWERS_RELAY_MESSAGES(TOWERS_TEST_ENCODE)
#undef TOWERS_TEST_ENCODE
  return out;
}

TEST(RelayWireTest, EveryMessageHasTheSpecifiedIdsArgumentsAndBytes) {
  const auto& table = relay::Messages();
  // Fatal on a mismatch, because the loop below indexes both tables with the same slot number.
  ASSERT_EQ(table.size(), kRows.size());
  const uint32_t netId = 70000;  // a 4-byte packed object id
  const std::map<std::string, Encoded> bytes = RelayBytes(netId);
  int commands = 0, clientCalls = 0;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::string(table[i].name), row.name);  // slot order
    // Ids are compared as unsigned: one such as 0xe7bbd82e is negative when held in an int.
    EXPECT_EQ(static_cast<uint32_t>(table[i].commandId), row.command);
    EXPECT_EQ(static_cast<uint32_t>(table[i].clientCallId), row.clientCall);
    // at() throws for an unknown name, so a row missing from the relay's list fails instead of
    // comparing empty bytes.
    const Encoded& e = bytes.at(row.name);
    // One letter stands for one argument, so the string's length is the expected tuple size.
    EXPECT_EQ(e.argumentCount, static_cast<int>(std::strlen(row.args)));
    if (row.command != 0) {
      ++commands;
      // The type is a literal 5, and 2 for client calls below, so the numbers behind the
      // platform's message types are checked as well.
      EXPECT_EQ(e.command, Expected(5, row.command, netId, row.args));
      // Offset 4 comes after two length bytes and two type bytes, which makes this the id's marker
      // byte.
      EXPECT_EQ(e.command[4], 251);  // every id takes 5 bytes
    }
    if (row.clientCall != 0) {
      ++clientCalls;
      EXPECT_EQ(e.clientCall, Expected(2, row.clientCall, netId, row.args));
    }
  }
  // Of the 80 rows, six have no command and three have no client call, which leaves 74 and 77.
  EXPECT_EQ(commands, 74);
  EXPECT_EQ(clientCalls, 77);
}

TEST(RelayWireTest, TheIdTableHoldsEveryIdOnceAClientCallBeforeItsCommand) {
  const std::vector<int>& ids = relay::IdTable();
  // 74 commands and 77 client calls, one slot for each id.
  ASSERT_EQ(ids.size(), 151u);
  // A set drops repeats, so an equal size proves that no id is shared, not even between a command
  // and a client call.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 151u);
  // Above this limit the packed form takes five bytes. The fixed offsets used to cut messages
  // apart in these tests depend on it.
  for (int id : ids) EXPECT_GT(static_cast<uint32_t>(id), 16777215u);
  // Slot 0 and 1: SelectWorker's client call, then its command; ShowCardInfo
  // takes 122 and 123, IncrementSyncedInt 134.
  EXPECT_EQ(static_cast<uint32_t>(ids[0]), 0xe7bbd82eu);
  EXPECT_EQ(static_cast<uint32_t>(ids[1]), 0x53c1a44u);
  EXPECT_EQ(static_cast<uint32_t>(ids[122]), 0x63d55cafu);
  EXPECT_EQ(static_cast<uint32_t>(ids[123]), 0x951d4f25u);
  EXPECT_EQ(static_cast<uint32_t>(ids[134]), 0x6e16a351u);
  // The last slot holds the command of the last message, after its client call in slot 149.
  EXPECT_EQ(static_cast<uint32_t>(ids[150]), 0x29588ef0u);
}

TEST(RelayWireTest, EveryIdIsRegisteredOnceExceptTheMessageNoDeviceObeys) {
  NetworkRelay::EnsureRegistered();
  for (const relay::MessageInfo& m : relay::Messages()) {
    SCOPED_TRACE(m.name);
    // A message whose check is Never must have no handler under either of its ids, so the lookup
    // is expected to fail for it.
    const bool obeyed = m.check != relay::HostCheck::Never;
    // Looks up both directions, each paired with the isCommand flag the registry should report.
    for (const auto& [id, command] : {std::pair{m.commandId, true}, std::pair{m.clientCallId, false}}) {
      if (id == 0) continue;
      // A type_index has no default constructor, so void serves as the starting value that a
      // successful lookup replaces.
      std::type_index cls = typeid(void);
      platform::NetworkBehaviour::CmdDelegate func = nullptr;
      bool isCommand = false;
      ASSERT_EQ(platform::NetworkBehaviour::GetInvokerForHash(id, cls, func, isCommand), obeyed);
      // Nothing was found, so there is no class or direction to compare.
      if (!obeyed) continue;
      EXPECT_EQ(cls, std::type_index(typeid(NetworkRelay)));
      EXPECT_EQ(isCommand, command);
    }
  }
  // A second registration of a taken id leaves the first handler in place.
  const int id = relay::Info(relay::MessageId::SelectWorker).commandId;
  // A different class and a null handler, so a replacement would show in either of the two checks
  // below.
  platform::NetworkBehaviour::RegisterCommandDelegate(typeid(int), id, nullptr);
  std::type_index cls = typeid(void);
  platform::NetworkBehaviour::CmdDelegate func = nullptr;
  bool isCommand = false;
  ASSERT_TRUE(platform::NetworkBehaviour::GetInvokerForHash(id, cls, func, isCommand));
  EXPECT_EQ(cls, std::type_index(typeid(NetworkRelay)));
  EXPECT_NE(func, nullptr);
}

// Decodes the arguments of bytes built by hand.
template <class Tuple>
bool Decode(const std::vector<uint8_t>& args, Tuple& out) {
  // The reader gets the arguments alone; length, type, message id and object id must already be
  // cut off.
  platform::NetworkReader r(args);
  std::string error;
  return relay::DecodeArguments(r, out, error);
}

TEST(RelayWireTest, ArgumentEncodingsAtTheirEdges) {
  // -1 takes five bytes and comes back as -1.
  const auto minusOne = relay::WireBytes(platform::MsgType::Rpc, 0x0b827fc7, {1}, std::make_tuple(-1));
  // The single int is the last thing in the message, so its five bytes are the final five.
  const std::vector<uint8_t> tail(minusOne.end() - 5, minusOne.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{251, 0xFF, 0xFF, 0xFF, 0xFF}));
  std::tuple<int> i{};
  ASSERT_TRUE(Decode(tail, i));
  EXPECT_EQ(std::get<0>(i), -1);

  // An absent text and array arrive empty; a bool is true only for byte 1.
  std::tuple<std::string, std::vector<int>, bool, bool, bool> t{"x", {1}, true, true, false};
  // Two zero bytes for the text's length, two for the array's count, then the three bools 2, 1 and
  // 0. The tuple starts out filled, so the decoder has to overwrite the old text, element and
  // first flag.
  ASSERT_TRUE(Decode({0, 0, 0, 0, 2, 1, 0}, t));
  EXPECT_EQ(std::get<0>(t), "");
  EXPECT_TRUE(std::get<1>(t).empty());
  EXPECT_FALSE(std::get<2>(t));  // byte 2
  EXPECT_TRUE(std::get<3>(t));
  EXPECT_FALSE(std::get<4>(t));

  // Malformed bodies are refused whole: short, trailing bytes, an array
  // count beyond the message, a text count beyond it.
  std::tuple<int, int> two{};
  // One byte serves the first int and leaves nothing for the second.
  EXPECT_FALSE(Decode({5}, two));
  // 5 and 6 fill both ints, and the 7 left over makes the body invalid.
  EXPECT_FALSE(Decode({5, 6, 7}, two));
  std::tuple<std::vector<int>> array{};
  // The count reads 65535 with only two bytes behind it.
  EXPECT_FALSE(Decode({0xFF, 0xFF, 1, 2}, array));
  std::tuple<std::string> text{};
  // The text claims ten bytes and one follows.
  EXPECT_FALSE(Decode({10, 0, 'a'}, text));

  // A text over 32767 bytes is not sent.
  EXPECT_TRUE(relay::WireBytes(platform::MsgType::Rpc, 0x4caa25dd, {1}, std::make_tuple(std::string(32768, 'a'))).empty());
  // 32767 bytes is the longest text that still goes out; one byte more yields no message at all,
  // which the line above sees as an empty result.
  EXPECT_FALSE(relay::WireBytes(platform::MsgType::Rpc, 0x4caa25dd, {1}, std::make_tuple(std::string(32767, 'a'))).empty());
}

// Random and cut bodies for every message's argument list: each is read or
// refused, never thrown out of the decoder; a valid body read back is the
// body sent.
template <class T>
void RandomAndCutBodies(const char* name, const Encoded& sent, std::mt19937& random, int& refused) {
  SCOPED_TRACE(name);
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 23, so the empty body comes up too.
    std::vector<uint8_t> body(random() % 24);
    for (auto& b : body) b = static_cast<uint8_t>(random());
    T a{};
    bool threw = false;
    // Catching here turns a throw into a failure under this message's name and lets the remaining
    // rounds run.
    try {
      // Random bytes can happen to form a valid body, so neither outcome is a failure; refusals
      // are only counted.
      refused += Decode(body, a) ? 0 : 1;
    } catch (...) {
      threw = true;
    }
    EXPECT_FALSE(threw);
  }
  // Either direction will do, since both were encoded from the same samples. The command is used
  // where there is no client call.
  const std::vector<uint8_t>& whole = sent.clientCall.empty() ? sent.command : sent.clientCall;
  // Holds only while the object id is at most 240 and so packs into one byte. A larger one would
  // shift the arguments and break the cut.
  const std::size_t argsAt = 4 + 5 + 1;  // header, id, object id 5
  const std::vector<uint8_t> args(whole.begin() + static_cast<long>(argsAt), whole.end());
  T full{};
  EXPECT_TRUE(Decode(args, full));
  // Compares with freshly built samples, so a value changed on the way through encoder and decoder
  // is caught, not only a wrong length.
  EXPECT_EQ(full, SampleTuple<T>(std::make_index_sequence<std::tuple_size_v<T>>{}));
  // Tries every proper prefix, from no bytes up to one byte short. A message without arguments has
  // none, so the loop does not run for it.
  for (std::size_t cut = 0; cut < args.size(); ++cut) {
    T part{};
    EXPECT_FALSE(Decode(std::vector<uint8_t>(args.begin(), args.begin() + static_cast<long>(cut)), part))
        << "cut at " << cut;
  }
}

TEST(RelayWireTest, RandomAndTruncatedBodiesAreReadOrRefusedForEveryMessage) {
  // The fixed seed makes a failure repeatable. The generator is shared across the messages, so
  // adding or moving one changes the random bodies of those after it.
  std::mt19937 random(20261227);
  // Object id 5 packs into one byte, as the argument offset in RandomAndCutBodies requires.
  const std::map<std::string, Encoded> bytes = RelayBytes(5);
  int refused = 0;
#define TOWERS_TEST_FUZZ(N, ...) RandomAndCutBodies<relay::args::N>(#N, bytes.at(#N), random, refused);
  TOWERS_RELAY_MESSAGES(TOWERS_TEST_FUZZ)
#undef TOWERS_TEST_FUZZ
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace game
