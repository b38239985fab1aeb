/*
 * Checks the record reader from single strings up to whole matches. The first tests call
 * ResolvePath and ExtractValue directly, the next ones pass short texts through OpenText and
 * ReadLine and look at the reader's fields between calls, and two more hand value texts with a
 * made-up RecordContext to ClassifyRecordValue. The last, parameterized test joins the stages: it
 * plays and logs a match, opens the log as a record and plays the texts on a second match.
 */
#include "game/records/game_record_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/records/game_record_format.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/device.h"
#include "platform/services/file_util.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"

namespace game {
namespace {

namespace rec = record;
using Kind = GameRecordReader::LineKind;

// Turns a card number into the name string that RecordContext holds, so the rule tests can pick
// cards by number.
std::string Label(int k) { return std::string(rec::CardLabel(k).name()); }

// A refused name must give both no path and a reason. Two dots are refused wherever they stand, so
// "..hidden" fails although it names no parent folder.
TEST(GameRecordPathTest, OnlyPlainNamesInsideTheDataFolder) {
  const std::string folder = platform::testing::MakeTemporaryFolder();
  std::string error;
  EXPECT_EQ(GameRecordReader::ResolvePath(folder, "match-log-1", &error),
            folder + "/match-log-1" + std::string(rec::kRecordExtension));
  for (const char* bad : {"", "..", "../x", "a/b", "/etc/passwd", "a\\b", "c:x", "..hidden"}) {
    // Emptied for each name, so a reason left by the one before cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(GameRecordReader::ResolvePath(folder, bad, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  std::filesystem::remove_all(folder);
}

// An empty value and no value are different results: the first is still a value text, the second
// makes ReadLine report an error.
TEST(GameRecordValueTest, ExtractionAndTrimming) {
  struct Case {
    std::string line;
    std::optional<std::string> value;
  };
  // In the line ending in "x, the one character after the separator is dropped as if it were the
  // closing quote, which leaves an empty value. In "c3 {x} (y)" just "(y)" is cut although "{x}"
  // stands further left, so the order in which markers are tried decides, not their position.
  const std::vector<Case> cases = {
      {"Move \"c3->c2\"", "c3->c2"},
      {"Move \"c3->c2 (win)\"", "c3->c2"},
      {"Move \"c3 {x} (y)\"", "c3 {x}"},  // the first trim marker goes first
      {"Move \"c3->c2 {note}\"", "c3->c2"},
      {"Move \"x", ""},                    // separator second to last: empty value
      {"Move \"", std::nullopt},           // separator last: cannot be cut
      {"Move \"(win)\"", std::nullopt},    // a trim marker at the start: cannot be cut
      {"no separator", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(GameRecordReader::ExtractValue(c.line), c.value) << c.line;
}

// Value lines are recognized only after a header, so the tests below that expect values start
// their text with this.
std::string Header() { return std::string(config::kLogHeaderRule) + std::string(rec::kHeaderStartMarker) + "\n"; }

TEST(GameRecordReaderTest, WithoutAHeaderEveryLineIsAMarkerButCountsStillCount) {
  GameRecordReader reader;
  reader.OpenText("Move \"c3->c2\"\n" + rec::CountedLine("computer: a1") + "\n" + std::string(rec::kUndoMarker) + "\n");
  std::vector<Kind> kinds;
  for (GameRecordReader::Line l; (l = reader.ReadLine(false)).kind != Kind::End;) kinds.push_back(l.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Marker, Kind::Marker, Kind::Marker}));
  EXPECT_EQ(reader.countedLines, 1);
  // Read after End: reaching the end leaves both texts alone, so currentText is still the third
  // line and previousText the second.
  EXPECT_EQ(reader.currentText, rec::kUndoMarker);
  EXPECT_EQ(reader.previousText, rec::CountedLine("computer: a1"));
}

// After the header, the two move lines are values, while the status, Debug and Note lines are
// markers, although the last two also hold a quoted text.
TEST(GameRecordReaderTest, ValueLinesExcludedKeysAndTurnStarts) {
  GameRecordReader reader;
  // The byte-order mark in front and the carriage return after the first move must not spoil the
  // header or the value "a1" checked below.
  reader.OpenText("\xEF\xBB\xBF" + Header() + rec::MoveLine("a1", false) + "\r\n" + rec::StatusLine("Player 1 | move") +
                  "\n" + "Debug \"x\"\nNote \"y\"\n" + rec::MoveLine("c3->c2", true) + "\n");
  GameRecordReader::Line l = reader.ReadLine(false);
  EXPECT_EQ(l.kind, Kind::Marker);  // the header line
  EXPECT_TRUE(reader.headerSeen);
  l = reader.ReadLine(false);
  EXPECT_EQ(l.kind, Kind::Value);
  EXPECT_EQ(l.text, "a1");
  EXPECT_FALSE(reader.turnStartLine);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(reader.ReadLine(false).kind, Kind::Marker);
  l = reader.ReadLine(false);
  EXPECT_EQ(l.text, "c3->c2");
  EXPECT_TRUE(reader.turnStartLine);
  // keyLine keeps the whole line, which rule 49 needs for its key text, while the returned text is
  // just the cut value.
  EXPECT_EQ(reader.keyLine, rec::MoveLine("c3->c2", true));
  EXPECT_EQ(reader.previousText, "Note \"y\"");
  EXPECT_EQ(reader.ReadLine(false).kind, Kind::End);
  // A line that cannot be cut ends the replay with an error.
  reader.OpenText(Header() + "Move \"(oops)\"\n");
  // Takes the header first; without it the bad line would come back as a marker and not as an
  // error.
  reader.ReadLine(false);
  EXPECT_EQ(reader.ReadLine(false).kind, Kind::Error);
}

TEST(GameRecordReaderTest, TheLookAheadPeeksAndLosesNoLine) {
  GameRecordReader reader;
  reader.OpenText(Header() + rec::MoveLine("c3->c2", true) + "\n" + rec::StatusLine("s") + "\n" +
                  rec::CountedLine("forced") + "\n" + std::string(rec::kUndoMarker) + "\n" + "Note \"d4\"\n" +
                  rec::MoveLine("blok:b2", false) + "\n");
  reader.ReadLine(true);
  const GameRecordReader::Line first = reader.ReadLine(true);
  EXPECT_EQ(first.text, "c3->c2");
  EXPECT_TRUE(reader.lookAheadDone);
  // The first later value line not under E1 or E2 (E3 does not stop it).
  EXPECT_EQ(reader.lookAheadText, "d4");
  // The look-ahead has already passed the count marker, but a line counts only when ReadLine
  // returns it. Counting at both points would give 2 and make the replay expect one move too many.
  EXPECT_EQ(reader.countedLines, 0);
  // Every line passed is still read, in order, and counts.
  std::vector<std::string> rest;
  for (GameRecordReader::Line l; (l = reader.ReadLine(true)).kind != Kind::End;) rest.push_back(l.text);
  // Marker lines come back whole and value lines cut: the Note line is still complete although the
  // look-ahead took "d4" from it.
  EXPECT_EQ(rest, (std::vector<std::string>{rec::StatusLine("s"), rec::CountedLine("forced"),
                                            std::string(rec::kUndoMarker), "Note \"d4\"", "blok:b2"}));
  EXPECT_EQ(reader.countedLines, 1);
  // No current player: no look-ahead.
  reader.OpenText(Header() + rec::MoveLine("c3->c2", true) + "\n" + rec::MoveLine("pass", false) + "\n");
  // The reader is reused after a finished look-ahead, so the checks below also show that its old
  // flag and the text "d4" do not survive.
  reader.ReadLine(false);
  reader.ReadLine(false);
  EXPECT_FALSE(reader.lookAheadDone);
  EXPECT_EQ(reader.lookAheadText, "");
}

// The rules are tried in order and the exact number is compared, so a row also proves that no
// earlier rule takes its text.
TEST(GameRecordRulesTest, EveryRuleFromATable) {
  const std::string MS(rec::kMoveSeparator), BS(rec::kBuildSeparator), PT(rec::kPassText), M1(rec::kMark);
  const std::string J1(rec::kJoiner1), J2(rec::kJoiner2);
  struct Case {
    int rule;
    std::string v;
    std::string currentPlayerCard, playerToMoveCard;  // card(C), card(M)
    std::string held;          // holds() is true for this card only
    std::string keyLine;
    RecordStep step;
    // Stays 0 in rows that are not move chains; those steps must not report a chain number.
    int chain = 0;
  };
  // Joins cells with the given separators, one column further each time: {MS, BS} gives a1, MS,
  // b2, BS, c2.
  auto chain = [&](std::initializer_list<std::string> seps) {
    std::string v = "a1";
    char col = 'b';
    for (const std::string& s : seps) v += s + std::string(1, col++) + "2";
    return v;
  };
  using S = RecordStep;
  // One text can fall under several rules, told apart by context alone: the joined move goes to
  // rule 9 when card 27 is held and to rule 10 when card 15 is, and the pass text is spread from
  // rule 5 to rule 53 by card. Rules 11 and 12 try those same two cards in the opposite order.
  // Rule 5 ignores its text but still reports its number, unlike 0 for no match. Rule 1 has no
  // row, since it needs a previous text.
  const std::vector<Case> cases = {
      {2, "c3", "", "", "", "", S::SingleCell},
      {3, "west", "", Label(11), "", "", S::RelativeDirection},
      {3, "NE", "", Label(11), "", "", S::RelativeDirection},
      {4, "south", "", Label(22), "", "", S::InverseDirection},
      {5, PT, "", Label(22), "", "", S::Ignore},
      {6, "a1" + BS + "b2", "", Label(22), "", "", S::FirstWorkerBuild},
      {7, "a1" + MS + "b2@c3", "", Label(28), "", "", S::MarkedTarget},
      {8, "a1" + MS + "b2", "", "", "", "", S::GenericMove},
      {9, "a1" + MS + "b2" + J1 + "c3" + BS + "d4", "", "", Label(27), "", S::GenericMove},
      {10, "a1" + MS + "b2" + J1 + "c3" + BS + "d4", "", "", Label(15), "", S::GenericMove},
      {11, chain({MS, BS}), "", "", Label(15), "", S::GenericMove},
      {12, chain({MS, BS}), "", "", Label(27), "", S::GenericMove},
      {13, "a1" + MS + "b2" + J2 + "c3" + BS + "d4", "", "", Label(31), "", S::GenericMove},
      {14, "a1" + M1 + "b2", "", "", "", "", S::GenericMove},
      {15, "[a1,b2 and c3,d4]", "", "", "", "", S::BracketedTriple},
      {16, chain({MS, MS}), "", "", "", "", S::MoveChain, 1},
      {17, chain({MS, MS, BS}), "", "", "", "", S::MoveChain, 1},
      {18, chain({MS, MS, MS}), "", "", "", "", S::MoveChain, 2},
      {19, chain({MS, MS, MS, BS, MS, BS, MS}), "", "", "", "", S::MoveChain, 3},
      {20, chain({MS, MS, MS, BS, MS, MS}), "", "", "", "", S::MoveChain, 4},
      {21, chain({MS, BS, MS, BS, MS, BS}), "", "", "", "", S::MoveChain, 5},
      {22, chain({MS, BS, MS, BS, MS}), "", "", "", "", S::MoveChain, 5},
      {23, chain({MS, MS, BS, MS, MS}), "", "", "", "", S::MoveChain, 6},
      {24, chain({MS, MS, MS, MS, MS}), "", "", "", "", S::MoveChain, 7},
      {25, chain({MS, MS, MS, MS}), "", "", "", "", S::MoveChain, 8},
      {26, chain({MS, MS, MS, BS, BS}), "", "", "", "", S::SplitChain},
      {27, "blok:b2", "", "", "", "", S::PrefixedCell},
      {27, "dome:e5", "", "", "", "", S::PrefixedCell},
      {28, "blok:b2 using+c3", "", "", "", "", S::PrefixedCell},
      {29, "choose:b2", "", "", "", "", S::LabelledCell},
      {30, M1 + "b2", Label(21), "", "", "", S::ShortMarkCellDouble},
      {31, M1 + "b2", Label(1), "", "", "", S::ShortMarkCell},
      {32, std::string(rec::kPlayerWordA), "", "", "", "", S::HandOver},
      {32, std::string(rec::kPlayerWordB), "", "", "", "", S::HandOver},
      {32, std::string(rec::kPlayerWordC), "", "", "", "", S::HandOver},
      {33, PT, Label(18), "", "", "", S::PassByFirstWorkerButton},
      {34, PT, Label(5), "", "", "", S::PlainPass},
      {34, PT, Label(28), "", "", "", S::PlainPass},
      {35, PT, Label(6), "", "", "", S::PassIfLegalByOtherWorkerButton},
      {35, PT, "", Label(6), "", "", S::PassIfLegalByOtherWorkerButton},
      {36, PT, Label(11), "", "", "", S::PassSpecialStep},
      {37, std::string(rec::kSpecialText1), Label(11), "", "", "", S::EndOrPassSpecialStep},
      {38, PT, Label(4), "", "", "", S::DeclineCardAction},
      {38, PT, Label(23), "", "", "", S::DeclineCardAction},
      {39, PT, Label(13), "", "", "", S::PassTwoWorkerStep},
      {40, "tokn:b2", Label(13), "", "", "", S::PrefixedTarget},
      {41, PT, Label(9), "", "", "", S::DeclineCardActionAfterPassItem},
      {42, PT, Label(12), "", "", "", S::DeclineCardAction},
      {43, PT, "", Label(16), "", "", S::PassIfLegalArmed},
      {44, PT, Label(1), "", "", "", S::PassReturnStep},
      {45, PT, Label(21), "", "", "", S::PassGroupOrRecordedStep},
      {46, PT, Label(15), "", "", "", S::PassCounterStepIfLegal},
      {47, std::string(rec::kSpecialText2), Label(12), "", "", "", S::StartSpecialMove},
      {48, std::string(rec::kArmingText), "", "", "", "", S::Arming},
      {49, "a1" + BS + "c3", "", "", "", std::string(rec::kMidpointKey) + "\"a1<>c3\"", S::MidpointBuild},
      {50, "slot: b2", Label(15), "", "", "", S::MarkerCellAt6},
      {51, "pin b2", Label(30), "", "", "", S::MarkerCellAt4},
      {52, "a1" + M1 + "b2", Label(30), Label(30), "", "", S::MarkerCellAt3},
      {53, PT, Label(30), "", "", "", S::DeclineCardActionThenSync},
      // Nothing matches: ignored.
      {0, PT, "", "", "", "", S::Ignore},
      {0, "a1" + BS + "b2", "", "", "", "", S::Ignore},
      {0, "spend 3", "", "", "", "", S::Ignore},
  };
  for (const Case& c : cases) {
    RecordContext ctx;
    // A row that names no card for the current player stands for a match without a current player.
    ctx.hasCurrentPlayer = !c.currentPlayerCard.empty();
    ctx.currentPlayerCard = c.currentPlayerCard;
    ctx.playerToMoveCard = c.playerToMoveCard;
    // Captures the row by reference, so ctx must not outlive this pass of the loop. The first test
    // keeps a row with no held card from answering true to an empty name.
    ctx.holds = [&c](std::string_view card) { return !c.held.empty() && card == c.held; };
    const RecordClassification r = ClassifyRecordValue(c.v, "", c.keyLine, ctx);
    EXPECT_EQ(r.rule, c.rule) << c.v;
    EXPECT_EQ(r.step, c.step) << c.v;
    EXPECT_EQ(r.chain, c.chain) << c.v;
    EXPECT_FALSE(r.specialPrelude) << c.v;
  }
}

TEST(GameRecordRulesTest, PreludeVariantsAndNearMisses) {
  RecordContext ctx;
  ctx.playerToMoveCard = Label(14);
  // Rule 1 is reported through the flag and not through the rule number, so classification goes on
  // after it. With "c3" as previous text instead of "take:c3", the same value gets no prelude.
  RecordClassification r = ClassifyRecordValue("twin:b2", "take:c3", "", ctx);
  EXPECT_TRUE(r.specialPrelude);
  EXPECT_EQ(r.rule, 0);  // and then no other rule
  EXPECT_FALSE(ClassifyRecordValue("twin:b2", "c3", "", ctx).specialPrelude);

  // The single cell's variants need a current player.
  RecordContext single;
  // The card is set while hasCurrentPlayer is still false: the card alone must not change the
  // variant.
  single.currentPlayerCard = Label(6);
  EXPECT_EQ(ClassifyRecordValue("c3", "", "", single).variant, SingleCellVariant::Plain);
  single.hasCurrentPlayer = true;
  EXPECT_EQ(ClassifyRecordValue("c3", "", "", single).variant, SingleCellVariant::AfterInput);
  // hasCurrentPlayer stays true from above; with the current player's card cleared, the card of
  // the player to move decides.
  single.currentPlayerCard.clear();
  single.playerToMoveCard = Label(24);
  EXPECT_EQ(ClassifyRecordValue("c3", "", "", single).variant, SingleCellVariant::ButtonFirst);
  // A diagonal word is a direction, never a cell; with no direction card it is ignored.
  EXPECT_EQ(ClassifyRecordValue("NE", "", "", RecordContext{}).rule, 0);
  // Rule 14 steps aside for K30, which rule 52 then takes.
  RecordContext k30;
  // The table's rows for rules 14 and 52 share one text, so these cards alone decide between them.
  k30.currentPlayerCard = k30.playerToMoveCard = Label(30);
  EXPECT_EQ(ClassifyRecordValue("a1:b2", "", "", k30).rule, 52);
  // Rule 49 needs the key text in the key line.
  EXPECT_EQ(ClassifyRecordValue("a1<>c3", "", "Move \"a1<>c3\"", RecordContext{}).rule, 0);
}

// Records of real matches with cards, written through the controller's
// log, read back: the reader yields every played move text in order, and
// playing them on a new match gives the same board and history.
class GameRecordMatchTest : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

// The texts read are compared with those played before the replay starts, so a failure tells
// whether reading or replaying went wrong.
TEST_P(GameRecordMatchTest, RecordsWrittenByTheControllerReadBack) {
  const auto [card0, card1] = GetParam();
  std::vector<std::string> played;
  std::vector<std::string> history;
  std::string path;
  std::string recordText;
  std::string board;
  {
    // Scoped so that this fixture is gone before the second one is built; what is needed later is
    // copied to the outer variables first.
    testing::ControllerFixture fx;
    fx.StartMatch(card0, card1);
    fx.OpenLog();
    path = fx.gm().Scene().logFilePath;
    // No mover yet, so the first move is logged as a turn start.
    int lastMover = -1;
    for (int ply = 0; ply < 40; ++ply) {
      const std::vector<std::string> legal = fx.LegalTexts();
      if (legal.empty() || fx.match().GetSnapshot().Winner != 0) break;
      // A fixed choice that varies with the ply, so the moves can be repeated: with 10 legal
      // texts, ply 0 takes index 3 and ply 1 index 0.
      const std::string text = legal[static_cast<std::size_t>(ply * 7 + 3) % legal.size()];
      // Read before Play, after which the snapshot may already name the next player.
      const int mover = fx.match().GetSnapshot().CurrentPlayer;
      fx.Play(text);
      fx.gm().AddLogLine(rec::MoveLine(text, mover != lastMover));
      fx.gm().AddLogLine(rec::StatusLine(fx.match().GetSnapshot().StatusText));
      lastMover = mover;
      played.push_back(text);
    }
    history = fx.match().GetHistoryCopy();
    board = fx.match().GetSnapshot().StatusText;
    // Lines still held by the writer must reach the file before it is read, or the last moves
    // could be missing from the record.
    GameManager::logWriter().Flush();
    recordText = platform::ReadFileIfExists(path).value_or("");
  }
  ASSERT_GE(played.size(), 10u);

  // The record replays on another device: its data folder holds the file.
  testing::ControllerFixture again;
  // Leaves the bare name a user would type; ResolvePath adds the folder and the extension again.
  const std::string name = std::filesystem::path(path).stem().string();
  platform::WriteFileAtomic(platform::DataFolder::path() + "/" + name + std::string(rec::kRecordExtension), recordText);
  std::string error;
  const std::optional<std::string> resolved =
      GameRecordReader::ResolvePath(platform::DataFolder::path(), name, &error);
  ASSERT_TRUE(resolved.has_value()) << error;
  GameRecordReader reader;
  ASSERT_TRUE(reader.Open(*resolved, &error)) << error;
  std::vector<std::string> read;
  // Reads as if there were a current player, so the look-ahead runs at turn starts and a line lost
  // to it would show as a gap in the moves.
  for (GameRecordReader::Line l; (l = reader.ReadLine(true)).kind != Kind::End;) {
    ASSERT_NE(l.kind, Kind::Error) << l.text;
    if (l.kind == Kind::Value) read.push_back(l.text);
  }
  EXPECT_EQ(read, played);

  again.StartMatch(card0, card1);
  for (const std::string& text : read) {
    // The context is taken anew before each move, because the player to move changes as the match
    // goes on. The key line is empty, so rule 49 cannot match here.
    const RecordClassification r = ClassifyRecordValue(text, "", "", RecordContext::FromController(again.gm()));
    // The other pairs can reach rules that depend on a card, so their steps are not checked.
    if (card0 == "Plain" && card1 == "Plain") {
      EXPECT_TRUE(r.step == RecordStep::SingleCell || r.step == RecordStep::GenericMove ||
                  r.step == RecordStep::PrefixedCell)
          << text;
    }
    again.Play(text);
  }
  // The history shows a move lost, added or out of order; the status text checks the state
  // reached.
  EXPECT_EQ(again.match().GetHistoryCopy(), history);
  EXPECT_EQ(again.match().GetSnapshot().StatusText, board);
}

// A new pair must yield at least 10 moves before the match is won or has no legal move, or the
// size check fails.
INSTANTIATE_TEST_SUITE_P(Cards, GameRecordMatchTest,
                         ::testing::Values(std::make_pair(std::string("Plain"), std::string("Plain")),
                                           std::make_pair(std::string("Hare"), std::string("Badger")),
                                           std::make_pair(std::string("Monsoon"), std::string("Ibex")),
                                           std::make_pair(std::string("Chisel"), std::string("Hourglass"))));

}  // namespace
}  // namespace game
