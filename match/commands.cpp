/*
 * Answers text commands for a match: a JSON object comes in, and a text, mostly JSON, goes out.
 * Execute checks the bytes, parses the object, finds the command's name and passes the raw text to
 * that command's method, which parses it again for its own entries. The helpers at the top read
 * and check entries and word the errors, so that a client learns which key or list entry was
 * wrong. Refusals are thrown as exceptions, and the commands check their entries before they touch
 * the match.
 */
#include "match/commands.h"

#include <array>
#include <iterator>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/json_parser.h"
#include "classlib/json_value.h"
#include "classlib/text.h"
#include "match/match_json.h"
#include "rules/game_state.h"
#include "match/match_texts.h"

namespace match {

namespace {

// The order matters: a name's position is the case number that Execute switches on, so a moved
// entry would reach another command's method. A missing entry would leave an empty text at the
// end, which ByName would match for a command without a name.
constexpr std::array<std::string_view, CommandNames::kCount> kNames = {
    CommandNames::kNewGame,     CommandNames::kSave,     CommandNames::kLoad,
    CommandNames::kPlay,        CommandNames::kUndo,     CommandNames::kRedo,
    CommandNames::kSnapshot,    CommandNames::kPreview,  CommandNames::kLegalMoves,
    CommandNames::kHistory,     CommandNames::kReplay,   CommandNames::kCombination,
    CommandNames::kRankedAgentMove, CommandNames::kCommands, CommandNames::kAgentMove,
};

// Case texts in case order; case 13 lists the commands.
constexpr std::array<std::string_view, CommandNames::kCount> kCaseTexts = kNames;
// Counted from 0, this is the position of kCommands in the table and has to move with it.
constexpr int kListCase = 13;

// The key under which the value starting at byte `at` of a command stands:
// the innermost object's key, "an entry of KEY" inside a list; empty at the
// top. The text before `at` was read by the parser, so a plain scan of
// strings and brackets finds it.
std::string KeyOfValueAt(std::string_view text, std::size_t at) {
  // One frame stands for each bracket still open at the value. In {"a":{"b":[1,9]}} the frames
  // before the 9 are an object at a, an object at b and a list, which gives "an entry of b".
  struct Frame {
    bool object;
    std::string key;
  };
  std::vector<Frame> frames;
  std::string lastString;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    const char c = text[i];
    // Strings are skipped as a whole, so brackets and colons inside them aren't counted. A
    // backslash takes the next byte with it, which keeps an escaped quote from ending the string.
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      // The jump over an escape can carry j past the end of the text, so the length is cut to the
      // text's size.
      lastString = std::string(text.substr(i + 1, std::min(j, text.size()) - i - 1));
      // Stops on the closing quote; the loop's own step then moves past it.
      i = j;
    } else if (c == '{' || c == '[') {
      frames.push_back({c == '{', std::string()});
    } else if ((c == '}' || c == ']') && !frames.empty()) {
      frames.pop_back();
    } else if (c == ':' && !frames.empty() && frames.back().object) {
      // The string read last before a colon is the key. It stays in the frame until the next key
      // of the same object replaces it.
      frames.back().key = lastString;
    }
  }
  if (frames.empty()) return std::string();
  if (frames.back().object) return classlib::EchoText(frames.back().key, 40);
  // The value is in a list, which has no key, so the search goes outwards to the nearest object.
  // For a list inside a list under b that is still b.
  for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
    if (f->object) return "an entry of " + classlib::EchoText(f->key, 40);
  }
  return "an entry of the list";
}

// The byte offset of a code point's index in UTF-8 text.
std::size_t ByteOffset(std::string_view text, std::int64_t codePoints) {
  // The parser counts code points, but the text is cut by bytes. Bytes of the form 10xxxxxx
  // continue a character and aren't counted: for a two-byte character followed by a digit, index 1
  // gives byte offset 2. An index at or past the end gives the text's size.
  std::size_t i = 0;
  for (std::int64_t n = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == codePoints) return i;
  }
  return i;
}

// The letters a to f take in hexadecimal digits and also the e of an exponent, so 1e99 is walked
// over as one piece.
bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' ||
         c == 'X' || c == '+' || c == '-' || c == '.';
}

// One JSON object and nothing after it but white space. A number too large
// to hold is refused naming its key.
classlib::JsonItem ParseCommand(std::string_view command) {
  // The parser stays outside the try block because the handler needs the position where it
  // stopped.
  classlib::JsonParser parser(command);
  classlib::JsonItem tree;
  try {
    tree = parser.ParseValue();
  } catch (const classlib::OverflowError&) {
    // The parser stops just after the number it could not hold.
    const std::size_t end = ByteOffset(command, parser.Position());
    // Walks back from the end of the number to its first byte. In {"a":1e99} the end is 9 and the
    // start 5, so the error names the number 1e99 under a.
    std::size_t start = end;
    while (start > 0 && IsNumberByte(command[start - 1])) --start;
    const std::string number = classlib::EchoText(command.substr(start, end - start), 40);
    const std::string key = KeyOfValueAt(command, start);
    throw classlib::ArgumentError("the number " + number + (key.empty() ? "" : " under " + key) +
                                  " is too large to read (a command's numbers stay below 7.9E+28 in size, its " +
                                  "whole numbers below 2^63)");
  }
  // A list, a number or a text alone is valid JSON too, but has no keys to read a command from.
  if (!tree.IsObject()) throw classlib::FormatError("a command is a JSON object");
  const std::size_t end = ByteOffset(command, parser.Position());
  const std::string_view rest = command.substr(end);
  // The rest is checked by characters, not bytes, so white space outside ASCII is recognised as
  // well. A trailing line break passes; a second object on the line is refused.
  for (char32_t c : classlib::DecodeUtf8(rest)) {
    if (!classlib::IsWhiteSpace(c)) {
      throw classlib::FormatError("a command is one JSON object on its line, but text follows it: " +
                                  classlib::EchoText(classlib::Trim(std::string(rest)), 40));
    }
  }
  return tree;
}

// The move text of a play or preview command; an absent or empty text is
// refused naming the key.
std::string ReadMove(const classlib::JsonItem& tree, std::string_view commandName) {
  // This makes sure there is a move text at all. Whether the move is legal shows when the caller
  // plays or previews it.
  const std::optional<std::string> move = ReadText(tree, MatchKeys::kMove);
  if (!move || move->empty()) {
    throw classlib::ArgumentError(std::string(commandName) + " needs the move as a text under the key \"" +
                                  std::string(MatchKeys::kMove) + "\", for example {\"command\":\"" +
                                  std::string(commandName) + "\",\"" + std::string(MatchKeys::kMove) +
                                  "\":\"c3\"} (legalMoves lists the moves)");
  }
  return *move;
}

// The parser would read bytes that are not UTF-8 as replacement characters and
// so change the texts of a command without a word; such a command is refused,
// and so is a zero byte, which would cut the error text that quotes it (a text
// holds the zero character as \u0000).
void RequireUtf8(std::string_view command) {
  // The positions in both messages count from 1, so a zero byte at the very start is reported as
  // byte 1.
  const std::size_t zero = command.find('\0');
  if (zero != std::string_view::npos) {
    throw classlib::FormatError("a command may not hold the byte 0 (byte " + std::to_string(zero + 1) +
                                "); a text writes the zero character as \\u0000");
  }
  const std::size_t bad = classlib::FirstInvalidUtf8(command);
  if (bad == std::string_view::npos) return;
  // The quoted piece starts a little before the byte, on a character's start.
  std::size_t from = bad > 20 ? bad - 20 : 0;
  while (from > 0 && (static_cast<unsigned char>(command[from]) & 0xC0) == 0x80) --from;
  // With a bad byte at offset 50 the quote starts at offset 30, or up to a few bytes earlier to
  // reach the start of a character, and the message says byte 51. The dots show that the beginning
  // was left out.
  throw classlib::FormatError("a command must be UTF-8 text, but byte " + std::to_string(bad + 1) +
                              " is not: " + (from > 0 ? "..." : "") +
                              classlib::EchoText(command.substr(from), 40));
}

// Joins the names in level order for the error text, so a new level appears there by itself.
std::string LevelNames() {
  std::string out;
  for (const AiLevel* l : AiLevel::All()) {
    if (!out.empty()) out += ", ";
    out += l->Name();
  }
  return out;
}

// The level of a new-game command: a level word or name, or a level number.
// Absent, null or the empty text: no level.
const AiLevel* ReadLevel(const classlib::JsonItem& tree) {
  const classlib::JsonItem found = classlib::JsonValue::Get(tree, MatchKeys::kLevel);
  const std::string expected = "a level name (" + LevelNames() + ") or a level number from 0 to " +
                               std::to_string(AiLevel::kCount - 1);
  if (found.IsNull()) return nullptr;
  if (found.IsText()) {
    const std::string& word = found.AsText();
    if (word.empty()) return nullptr;
    // The words are tried before the level names, so a text found in both tables means the word's
    // level. The two arrays belong together by position: word i stands for level number
    // kLevelOfWord[i].
    for (std::size_t i = 0; i < std::size(MatchCommandFacade::kLevelWords); ++i) {
      if (word == MatchCommandFacade::kLevelWords[i]) {
        return &AiLevel::Level(MatchCommandFacade::kLevelOfWord[i]);
      }
    }
    // A text is looked up by name and never converted to a number, so a level number has to be
    // sent as a JSON number.
    if (const AiLevel* level = AiLevel::Find(word)) return level;
  } else if (const std::optional<int32_t> number = found.ReadInt32()) {
    if (*number >= 0 && *number < AiLevel::kCount) return &AiLevel::Level(*number);
  }
  // Unknown words, numbers out of range, fractions and values of another type end up here; they
  // don't fall back to playing without a level.
  throw classlib::ArgumentError(std::string(MatchKeys::kLevel) + " must be " + expected + ", not " +
                                DescribeJsonValue(found));
}

// The search limits of a new game. Each given value must lie in its range;
// without a level the search must end: a depth without a time may not pass
// kMaxDepthWithoutTime, and no limit at all gives the default depth.
void CheckLimits(const AiLevel* level, int& maxDepth, double& agentTime, bool depthGiven,
                 bool timeGiven) {
  using L = SearchLimits;
  // A given depth is checked even if a level is named too. The value for no limit passes here and
  // is judged further down.
  if (depthGiven && maxDepth != L::kNoDepth && (maxDepth < 1 || maxDepth > L::kMaxDepth)) {
    throw classlib::ArgumentError(std::string(MatchKeys::kMaxDepth) + " must be a whole number from 1 to " +
                                  std::to_string(L::kMaxDepth) + ", or -1 for no depth limit, not " +
                                  std::to_string(maxDepth));
  }
  // The range is written as a negated "inside" test so that a value that is not a number, for
  // which both comparisons fail, is refused as well.
  if (timeGiven && agentTime != L::kNoTime && !(agentTime > 0.0 && agentTime <= L::kMaxAgentTime)) {
    throw classlib::ArgumentError(std::string(MatchKeys::kAgentTime) +
                                  " must be a number of seconds above 0 and at most " +
                                  classlib::FormatGeneral(L::kMaxAgentTime, 15) +
                                  ", or -1 for no time limit, not " + classlib::FormatGeneral(agentTime, 15));
  }
  // A level or a time limit is enough to end the search, so the depth may then stay unlimited.
  if (level != nullptr || agentTime != L::kNoTime) return;
  // A missing depth and a depth given as no limit are treated differently: the first gets the
  // default, the second is refused below because nothing would end the search. This is why the
  // caller passes the two flags along with the values.
  if (!depthGiven) {
    maxDepth = L::kDefaultDepth;
    return;
  }
  if (maxDepth == L::kNoDepth || maxDepth > L::kMaxDepthWithoutTime) {
    throw classlib::ArgumentError(
        "without a level or an agentTime the search needs a depth limit: " +
        std::string(MatchKeys::kMaxDepth) + " must be from 1 to " +
        std::to_string(L::kMaxDepthWithoutTime) + " (deeper searches need an agentTime), not " +
        std::to_string(maxDepth));
  }
}

// The type checks of the load command's entries that the lenient reading of
// a saved match would otherwise pass over.
void CheckSavedMatchTypes(const classlib::JsonItem& tree) {
  // The values read here are dropped. The calls are made for the errors they raise on a wrong
  // type, before the match is loaded.
  for (std::string_view key : {MatchKeys::kAgentKind, MatchKeys::kLevel, MatchKeys::kFormat}) {
    ReadText(tree, key);
  }
  ReadWholeNumber(tree, MatchKeys::kMaxDepth);
  for (std::string_view key : {MatchKeys::kAgentTime, MatchKeys::kDeviceSpeed, MatchKeys::kRandomness}) {
    ReadNumber(tree, key);
  }
}

classlib::JsonList TextsToList(const std::vector<std::string>& texts) {
  classlib::JsonList list;
  for (const std::string& t : texts) list.Add(classlib::JsonItem(t));
  return list;
}

std::string Answer(const GameSnapshot& snapshot) { return snapshot.ToJson(); }

// The illegal-move error as a client reads it: the text and where to look
// for the legal ones, without the engine's internal lists.
[[noreturn]] void ThrowIllegal(std::string_view move, const std::string& where) {
  // Keeps the error type and the opening words of the match's own error, so a client can recognise
  // an illegal move the same way from either source.
  throw classlib::NotSupportedError(std::string(GameMatch::kIllegalMoveLead) +
                                    classlib::EchoText(move, 40) + " is not a legal move " + where);
}

// No legal moves is taken to mean a finished game, where pointing to the list of moves would be no
// help.
std::string WhereToLook(std::size_t legalCount) {
  if (legalCount == 0) return "here: the game is over";
  return "here (legalMoves lists the " + std::to_string(legalCount) + " legal moves)";
}

}  // namespace

// Gives the name's position in the table, compared exactly. It doesn't return for an unknown name,
// so callers can use the result as an index without a check.
int CommandNames::ByName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<int>(i);
  }
  std::string known;
  for (std::string_view n : kNames) known += (known.empty() ? "" : ", ") + std::string(n);
  // A command without the key arrives here as an empty text and gets a message about the key
  // instead of one about an unknown name.
  if (name.empty()) {
    throw classlib::KeyNotFoundError("a command object names its command under the key \"" +
                                     std::string(MatchKeys::kCommand) + "\" (one of " + known + ")");
  }
  throw classlib::KeyNotFoundError("unknown command '" + classlib::EchoText(name, 40) + "' (the commands are " +
                                   known + ")");
}

std::vector<std::string> CommandNames::AllNames() {
  std::vector<std::string> out;
  for (std::string_view n : kNames) out.emplace_back(n);
  return out;
}

std::string MatchCommandFacade::Execute(std::string_view command) {
  // This has to come before the parser, which would replace bad bytes and so hide them.
  RequireUtf8(command);
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string name = ReadText(tree, MatchKeys::kCommand).value_or("");
  const int member = CommandNames::ByName(name);
  int caseNumber = -1;
  for (std::size_t i = 0; i < kCaseTexts.size(); ++i) {
    // The case is found by comparing texts. As the case table is a copy of the name table, the
    // number found equals the position ByName gave.
    if (kCaseTexts[i] == kNames[static_cast<std::size_t>(member)]) caseNumber = static_cast<int>(i);
  }
  switch (caseNumber) {
    case 0: return NewGameCommand(command);
    case 1: return SaveCommand(command);
    case 2: return LoadCommand(command);
    case 3: return PlayCommand(command);
    case 4: return UndoCommand(command);
    case 5: return RedoCommand(command);
    case 6: return SnapshotCommand(command);
    case 7: return PreviewCommand(command);
    case 8: return LegalMovesCommand(command);
    case 9: return HistoryCommand(command);
    case 10: return ReplayCommand(command);
    case 11: return CombinationCommand(command);
    case 12: return RankedAgentMoveCommand(command);
    case kListCase: return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(CommandNames::AllNames())));
    case 14: return AgentMoveCommand(command);
    // Unknown names have thrown before this point, so an empty answer means a listed name that has
    // no case.
    default: return std::string();
  }
}

std::string MatchCommandFacade::NewGameCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  // The optionals are kept beside the plain values, because CheckLimits must tell a missing entry
  // from one given as no limit.
  const std::optional<int> depthEntry = ReadWholeNumber(tree, MatchKeys::kMaxDepth);
  const std::optional<double> timeEntry = ReadNumber(tree, MatchKeys::kAgentTime);
  int maxDepth = depthEntry.value_or(SearchLimits::kNoDepth);
  double agentTime = timeEntry.value_or(SearchLimits::kNoTime);
  const std::string kindWord = ReadText(tree, MatchKeys::kAgentKind).value_or("");
  // An unknown or missing kind leaves this null and is refused after the level, the limits and the
  // powers have been checked. A command with a bad level and no kind is therefore told about the
  // level first.
  const AgentKind* kind = nullptr;
  if (kindWord == kKindWords[0]) kind = &AgentKind::Kind0();
  else if (kindWord == kKindWords[1]) kind = &AgentKind::Kind1();
  const AiLevel* level = ReadLevel(tree);
  CheckLimits(level, maxDepth, agentTime, depthEntry.has_value(), timeEntry.has_value());
  const auto powers = ReadTextList(tree, MatchKeys::kPowerNames, "power names");
  // The list itself is required, but it may be empty: a missing key is an error, while [] starts a
  // game without power names.
  if (!powers) throw classlib::NullReferenceError("the new-game command has no power-name list");
  if (powers->size() > 2) {
    throw classlib::ArgumentError(std::string(MatchKeys::kPowerNames) +
                                  " takes at most two power names, one for each player, not " +
                                  std::to_string(powers->size()));
  }
  if (kind == nullptr) {
    throw classlib::NullReferenceError("the new-game command names no agent kind ('" +
                                       std::string(kKindWords[0]) + "' or '" +
                                       std::string(kKindWords[1]) + "')");
  }
  // The names go to the players by position. A list with one name gives it to the first player and
  // leaves the second without a value, which is not the same as an empty name.
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  if (!powers->empty()) power1 = (*powers)[0];
  if (powers->size() >= 2) power2 = (*powers)[1];
  // The game is started last, after the checks above, so a command they refuse leaves the present
  // match as it was.
  return Answer(NewGame(kind, level, maxDepth, 0, power1, power2, -1.0, agentTime));
}

std::string MatchCommandFacade::SaveCommand(std::string_view /*command*/) {
  RequireGame(CommandNames::kSave);
  return ToJson();
}

std::string MatchCommandFacade::LoadCommand(std::string_view command) {
  // The tree is used for the type checks and then dropped; FromJson gets the raw text and reads it
  // for itself.
  CheckSavedMatchTypes(ParseCommand(command));
  try {
    return Answer(FromJson(command));
  } catch (const classlib::NotSupportedError& e) {
    // The match's message quotes the move (already shortened and escaped)
    // before the engine's lists: keep the quote, drop the lists.
    const std::string_view message = e.what();
    // The message is recognised by its opening words and by this phrase, with the quoted move
    // between them. If the match words its error differently, the test below fails and the error
    // passes on unchanged.
    const std::size_t end = message.find(" is not a legal move");
    if (message.substr(0, GameMatch::kIllegalMoveLead.size()) != GameMatch::kIllegalMoveLead ||
        end == std::string_view::npos) {
      throw;
    }
    // The text is copied into a new string before the throw, as the view points into the message
    // of the error being handled.
    throw classlib::NotSupportedError(
        std::string(message.substr(0, end)) + " is not a legal move where it stands in " +
        std::string(MatchKeys::kHistory) + "; the match is unchanged");
  }
}

// A new move ends the line that undo left: redo then has nothing to play,
// as in the terminal game, instead of replaying a move of the abandoned line.
std::string MatchCommandFacade::PlayCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string move = ReadMove(tree, CommandNames::kPlay);
  // Held as an optional so that the snapshot can be made inside the try block and used after it.
  std::optional<GameSnapshot> after;
  try {
    after.emplace(PlayMove(move));
  } catch (const classlib::NotSupportedError&) {
    ThrowIllegal(move, WhereToLook(GetLegalMoveTexts().size()));
  }
  // Reached after a move was really played: a refused move has left through the throw above, so
  // the moves that could be redone aren't forgotten for it.
  ForgetRedoList();
  return Answer(*after);
}

std::string MatchCommandFacade::UndoCommand(std::string_view /*command*/) { return Answer(Undo()); }

std::string MatchCommandFacade::RedoCommand(std::string_view /*command*/) { return Answer(Redo()); }

std::string MatchCommandFacade::SnapshotCommand(std::string_view /*command*/) {
  return Answer(GetSnapshot());
}

std::string MatchCommandFacade::PreviewCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string move = ReadMove(tree, CommandNames::kPreview);
  try {
    // Unlike play, a preview doesn't forget the moves that redo could play.
    return Answer(PreviewMove(move));
  } catch (const classlib::NotSupportedError&) {
    ThrowIllegal(move, WhereToLook(GetLegalMoveTexts().size()));
  }
}

std::string MatchCommandFacade::LegalMovesCommand(std::string_view /*command*/) {
  RequireGame(CommandNames::kLegalMoves);
  classlib::JsonList list;
  for (const LegalMoveText& m : GetLegalMoveTexts()) {
    // Each move becomes an object with its text and its kind, in the order in which the match
    // lists them.
    classlib::JsonObject entry;
    entry.Set(MatchKeys::kText, classlib::JsonItem(m.Text));
    entry.Set(MatchKeys::kKind, classlib::JsonItem(m.Kind));
    list.Add(classlib::JsonItem(entry));
  }
  return classlib::JsonValue::Serialize(classlib::JsonItem(list));
}

std::string MatchCommandFacade::HistoryCommand(std::string_view /*command*/) {
  return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(GetHistoryCopy())));
}

std::string MatchCommandFacade::ReplayCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const auto moves = ReadTextList(tree, MatchKeys::kHistory, "move texts");
  if (!moves) throw classlib::NullReferenceError("the replay command has no move history");
  // Each move is checked where it stands before the match is touched, so the
  // error can name the entry.
  if (InitialState() != nullptr) {
    // The trial runs on a copy of the starting position, so neither the initial state nor the
    // running game changes if an entry turns out to be wrong.
    rules::GameState state(*InitialState());
    for (std::size_t i = 0; i < moves->size(); ++i) {
      // Checked before each move, so moves left over after the end of the game are refused. At i =
      // 3 three moves have been played: the message says the game ended after entry 3 and that
      // entry 4 cannot be played.
      if (state.IsGameOver()) {
        throw classlib::InvalidOperationError(std::string(kGameOverText) + " after entry " +
                                              std::to_string(i) + " of " + std::string(MatchKeys::kHistory) +
                                              ", so entry " + std::to_string(i + 1) +
                                              " cannot be played; the match is unchanged");
      }
      try {
        state.PlayMoveTextOrThrow((*moves)[i]);
      } catch (const classlib::NotSupportedError&) {
        // Entries are counted from 1 in the message, so index 0 is reported as entry 1.
        ThrowIllegal((*moves)[i], "after the moves before it (entry " + std::to_string(i + 1) + " of " +
                                      std::string(MatchKeys::kHistory) + ")");
      }
    }
  }
  // Without an initial state the trial above is skipped, and ReplayMoves receives the list
  // unchecked.
  return Answer(ReplayMoves(*moves));
}

std::string MatchCommandFacade::RegisterCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  // The texts are optional. They are added before the list is read, so the answer shows the powers
  // as they stand after the addition; without texts it is simply the present list.
  if (const auto data = ReadTextList(tree, MatchKeys::kUserData, "texts")) {
    for (const std::string& text : *data) AddUserData(text);
  }
  return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(ListFilteredPowers())));
}

std::string MatchCommandFacade::PowerInfoCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string name = ReadText(tree, MatchKeys::kPowerName).value_or("");
  // A missing name gives an empty text, while a name without information gives a serialised empty
  // item. A client can tell the two apart.
  if (name.empty()) return std::string();
  const std::optional<PowerInfo> info = GetPowerInfo(name);
  return classlib::JsonValue::Serialize(info ? classlib::JsonItem(info->ToJson()) : classlib::JsonItem());
}

std::string MatchCommandFacade::CombinationCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const auto names = ReadTextList(tree, MatchKeys::kPowerNames, "power names");
  // A missing list and an empty one are treated alike: the answer is an empty text and not an
  // error, unlike in the new-game command.
  if (!names || names->empty()) return std::string();
  return CheckPowerCombination(&*names);
}

std::string MatchCommandFacade::FormatNameCommand(std::string_view /*command*/) {
  return GetFormatName();
}

void MatchCommandFacade::RequireGame(std::string_view commandName) const {
  if (!IsPlayable()) {
    throw classlib::InvalidOperationError(std::string(commandName) +
                                          " needs a game: start one with newGame or load one");
  }
}

void MatchCommandFacade::RequireAgentTurn(std::string_view commandName) {
  // The order of these checks matters: the state is dereferenced below, so there must be a game
  // before it is asked whether the game is over. It also gives the client the most basic reason
  // first.
  RequireGame(commandName);
  if (Agent() == nullptr) {
    throw classlib::InvalidOperationError(std::string(commandName) +
                                          " needs a computer player, and this match has none");
  }
  if (CurrentState()->IsGameOver()) {
    throw classlib::InvalidOperationError("the game is over: there is no move for the computer to choose");
  }
}

std::string MatchCommandFacade::RankedAgentMoveCommand(std::string_view /*command*/) {
  RequireAgentTurn(CommandNames::kRankedAgentMove);
  const std::vector<RankedMove> records = RankAgentMoves(nullptr);
  classlib::JsonList list;
  // The records keep the order in which RankAgentMoves returned them; nothing is sorted here.
  for (const RankedMove& r : records) list.Add(classlib::JsonItem(r.ToJson()));
  return classlib::JsonValue::Serialize(classlib::JsonItem(list));
}

std::string MatchCommandFacade::AgentMoveCommand(std::string_view /*command*/) {
  RequireAgentTurn(CommandNames::kAgentMove);
  std::string move = ChooseAgentMove(nullptr);
  // The answer is the bare move text, not JSON. An empty one is turned into an error, so a client
  // never has to take an empty text for a move.
  if (move.empty()) throw classlib::InvalidOperationError("the computer found no move");
  return move;
}

}  // namespace match
