/*
 * Reads a match's log line by line and sorts value texts into numbered rules, each with a replay
 * step. ReadLine takes a line from PeekRaw's buffer, updates the reader's text fields and hands
 * back a marker, a value, an error or the end; ClassifyRecordValue judges a value by its length,
 * its separators and the cards in play. Open or OpenText must supply the stream first, otherwise
 * the reader reports the end at once.
 */
#include "game/records/game_record_reader.h"

#include <filesystem>
#include <system_error>

#include "game/records/game_record_format.h"

namespace game {

namespace fs = std::filesystem;
namespace rec = record;

namespace {

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool StartsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

// v[i..j], or a text that matches nothing when v is too short.
std::string_view At(std::string_view v, std::size_t i, std::size_t j) {
  // The length test comes first because substr throws when i lies past the end. The substitute is
  // one character long, while the texts compared with At have two or more: At("c3", 2, 3) yields
  // it, since index 3 does not exist.
  if (v.size() <= j) return "\x01";
  return v.substr(i, j - i + 1);
}

bool CharAt(std::string_view v, std::size_t i, std::string_view one) { return v.size() > i && v.substr(i, 1) == one; }

// The separators at positions 2, 6, 10, ... are `list`, in order.
bool Separators(std::string_view v, std::initializer_list<std::string_view> list) {
  // Cells and separators are two characters each, so a text with n separators has 4n + 2
  // characters: c3->c2->c1 has two and is 10 long. Only the listed separators are checked, not
  // what follows them, so the callers test the length too.
  std::size_t at = 2;
  for (std::string_view s : list) {
    if (At(v, at, at + 1) != s) return false;
    at += 4;
  }
  return true;
}

bool IsDirection(std::string_view v) {
  for (std::string_view w : rec::kDirectionWords) {
    if (v == w) return true;
  }
  return false;
}

bool IsDiagonal(std::string_view v) {
  for (std::size_t k = 4; k < rec::kDirectionWords.size(); ++k) {
    if (v == rec::kDirectionWords[k]) return true;
  }
  return false;
}

// Labels count from catalogue index 21: Is(card, 14) compares with index 34, Trowel.
bool Is(std::string_view card, int label) { return card == rec::CardLabel(label).name(); }

}  // namespace

// The rules are tried from top to bottom and the first match returns, so a rule may rely on the
// ones above it having failed; moving one changes the outcome for texts that fit several. C, M and
// holds ask different questions about the cards and cannot stand in for each other.
RecordClassification ClassifyRecordValue(std::string_view v, std::string_view previousText, std::string_view keyLine,
                                         const RecordContext& ctx) {
  using S = RecordStep;
  RecordClassification r;
  const std::size_t len = v.size();
  const std::string_view C = ctx.currentPlayerCard, M = ctx.playerToMoveCard;
  // Without a holds callback every such question is answered no, which switches off rules 9 to 13.
  auto holds = [&](int label) { return ctx.holds && ctx.holds(rec::CardLabel(label).name()); };
  auto done = [&](int rule, S step, int chain = 0) {
    r.rule = rule;
    r.step = step;
    r.chain = chain;
    return r;
  };
  const std::string_view MS = rec::kMoveSeparator, BS = rec::kBuildSeparator;
  const bool pass = v == rec::kPassText;

  // 1: the prelude, then the rules go on.
  if (len >= 4 && At(v, 0, 3) == rec::kPrefixP1 && previousText.size() >= 4 &&
      (StartsWith(previousText, rec::kPrefixP1) || StartsWith(previousText, rec::kPrefixP2)) && Is(M, 14)) {
    r.specialPrelude = true;
  }
  // Cell names and the diagonal words are both two characters long, so SW is kept out here and
  // left to rules 3 and 4.
  if (len == 2 && !IsDiagonal(v)) {
    r.variant = ctx.hasCurrentPlayer && Is(C, 6)   ? SingleCellVariant::AfterInput
                : ctx.hasCurrentPlayer && Is(M, 24) ? SingleCellVariant::ButtonFirst
                                                    : SingleCellVariant::Plain;
    return done(2, S::SingleCell);
  }
  if (IsDirection(v) && Is(M, 11)) return done(3, S::RelativeDirection);
  if (IsDirection(v) && Is(M, 22)) return done(4, S::InverseDirection);
  if (pass && Is(M, 22)) return done(5, S::Ignore);
  if (len == 6 && At(v, 2, 3) == BS && Is(M, 22)) return done(6, S::FirstWorkerBuild);
  if (Has(v, rec::kTargetMarker) && Is(M, 28)) return done(7, S::MarkedTarget);
  if (len == 6 && At(v, 2, 3) == MS) return done(8, S::GenericMove);
  const bool joined = At(v, 2, 3) == MS && CharAt(v, 6, rec::kJoiner1) && At(v, 9, 10) == BS;
  if (len == 13 && joined && holds(27)) return done(9, S::GenericMove);
  if (len == 13 && joined && holds(15)) return done(10, S::GenericMove);
  if (len == 10 && Separators(v, {MS, BS}) && holds(15)) return done(11, S::GenericMove);
  if (len == 10 && Separators(v, {MS, BS}) && holds(27)) return done(12, S::GenericMove);
  if (len > 12 && At(v, 2, 3) == MS && CharAt(v, 6, rec::kJoiner2) && At(v, 9, 10) == BS &&
      (holds(26) || holds(31) || holds(32))) {
    return done(13, S::GenericMove);
  }
  // Same shape as rule 52, which can therefore only be reached when M is the card of label 30.
  if (len == 5 && CharAt(v, 2, rec::kMark) && !Is(M, 30)) return done(14, S::GenericMove);
  if (len == 17 && CharAt(v, 0, rec::kOpenMark) && CharAt(v, 3, rec::kJoiner1) && At(v, 6, 10) == rec::kMiddleText &&
      CharAt(v, 13, rec::kJoiner1) && CharAt(v, 16, rec::kCloseMark)) {
    return done(15, S::BracketedTriple);
  }
  if (len == 10 && Separators(v, {MS, MS})) return done(16, S::MoveChain, 1);
  if (len == 14 && Separators(v, {MS, MS, BS})) return done(17, S::MoveChain, 1);
  if (len == 14 && Separators(v, {MS, MS, MS})) return done(18, S::MoveChain, 2);
  if (len == 30 && Separators(v, {MS, MS, MS, BS, MS, BS, MS})) return done(19, S::MoveChain, 3);
  if (len == 26 && Separators(v, {MS, MS, MS, BS, MS, MS})) return done(20, S::MoveChain, 4);
  if (len == 26 && Separators(v, {MS, BS, MS, BS, MS, BS})) return done(21, S::MoveChain, 5);
  if (len == 22 && Separators(v, {MS, BS, MS, BS, MS})) return done(22, S::MoveChain, 5);
  if (len == 22 && Separators(v, {MS, MS, BS, MS, MS})) return done(23, S::MoveChain, 6);
  if (len == 22 && Separators(v, {MS, MS, MS, MS, MS})) return done(24, S::MoveChain, 7);
  if (len == 18 && Separators(v, {MS, MS, MS, MS})) return done(25, S::MoveChain, 8);
  // Looks only at the first three separators, so it would also take the texts of rules 18 to 20,
  // 24 and 25; it has to stay below them.
  if (len > 13 && Separators(v, {MS, MS, MS})) return done(26, S::SplitChain);
  const bool prefixedQ = At(v, 0, 4) == rec::kPrefixQ1 || At(v, 0, 4) == rec::kPrefixQ2;
  if (len == 7 && prefixedQ) return done(27, S::PrefixedCell);
  if (len == 16 && prefixedQ && Has(v, rec::kDetailMarker)) return done(28, S::PrefixedCell);
  if (len == 9 && At(v, 0, 6) == rec::kPrefixR) return done(29, S::LabelledCell);
  if (len == 3 && CharAt(v, 0, rec::kMark) && Is(C, 21)) return done(30, S::ShortMarkCellDouble);
  if (len == 3 && CharAt(v, 0, rec::kMark) && Is(C, 1)) return done(31, S::ShortMarkCell);
  if (rec::PlayerOfHandOverWord(v) >= 0) return done(32, S::HandOver);
  // From here on a pass is decided by card, and the order counts: with label 11 as C and label 6
  // as M, rule 35 answers before rule 36 is asked.
  if (pass && Is(C, 18)) return done(33, S::PassByFirstWorkerButton);
  if (pass && (Is(C, 5) || Is(C, 28))) return done(34, S::PlainPass);
  if (pass && (Is(C, 6) || Is(M, 6))) return done(35, S::PassIfLegalByOtherWorkerButton);
  if (pass && Is(C, 11)) return done(36, S::PassSpecialStep);
  if (v == rec::kSpecialText1 && Is(C, 11)) return done(37, S::EndOrPassSpecialStep);
  if (pass && (Is(C, 4) || Is(C, 7) || Is(C, 14) || Is(C, 23))) return done(38, S::DeclineCardAction);
  if (pass && Is(C, 13)) return done(39, S::PassTwoWorkerStep);
  if (len >= 4 && At(v, 0, 3) == rec::kPrefixP3 && Is(C, 13)) return done(40, S::PrefixedTarget);
  if (pass && Is(C, 9)) return done(41, S::DeclineCardActionAfterPassItem);
  if (pass && Is(C, 12)) return done(42, S::DeclineCardAction);
  if (pass && Is(M, 16)) return done(43, S::PassIfLegalArmed);
  if (pass && Is(C, 1)) return done(44, S::PassReturnStep);
  if (pass && Is(C, 21)) return done(45, S::PassGroupOrRecordedStep);
  if (pass && Is(C, 15)) return done(46, S::PassCounterStepIfLegal);
  if (v == rec::kSpecialText2 && Is(C, 12)) return done(47, S::StartSpecialMove);
  if (v == rec::kArmingText) return done(48, S::Arming);
  if (Has(v, BS) && Has(keyLine, rec::kMidpointKey) && len == 6) return done(49, S::MidpointBuild);
  if (Has(v, rec::kCellMarker4) && Is(C, 15)) return done(50, S::MarkerCellAt6);
  if (Has(v, rec::kCellMarker5) && Is(C, 30)) return done(51, S::MarkerCellAt4);
  if (len == 5 && CharAt(v, 2, rec::kMark) && Is(C, 30)) return done(52, S::MarkerCellAt3);
  if (pass && Is(C, 30)) return done(53, S::DeclineCardActionThenSync);
  return r;
}

std::optional<std::string> GameRecordReader::ResolvePath(const std::string& folder, std::string_view typedName,
                                                         std::string* error) {
  auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
    if (error != nullptr) *error = reason;
    return std::nullopt;
  };
  if (typedName.empty()) return refuse("type the name of a game record");
  // The one-byte view is built with its length, because a plain "\0" literal converts to an empty
  // view, which find locates in every name.
  if (Has(typedName, "..") || Has(typedName, "/") || Has(typedName, "\\") || Has(typedName, ":") ||
      Has(typedName, std::string_view("\0", 1))) {
    return refuse("a record name may not contain \"..\", \"/\", \"\\\" or \":\"");
  }
  const std::string path = folder + std::string(rec::kFolderSeparator) + std::string(typedName) +
                           std::string(rec::kRecordExtension);
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(folder), ec);
  const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
  // weakly_canonical follows links but accepts a path that does not exist, so a missing record
  // passes here and is reported by Open. A link that leads elsewhere changes the parent and is
  // refused.
  if (ec || resolved.parent_path() != base) return refuse("the record must lie in the data folder");
  return path;
}

std::optional<std::string> GameRecordReader::ExtractValue(std::string_view line) {
  const std::size_t i = line.find(rec::kValueSeparator);
  if (i == std::string_view::npos) return std::nullopt;
  // Counts the characters between the separator and the last one, signed so that a line ending in
  // its only separator gives -1 instead of wrapping. In Move "c3->c2" the separator is at 5 and
  // the line has 13 characters: 13 - 5 - 2 = 6.
  const long long length = static_cast<long long>(line.size()) - static_cast<long long>(i) - 2;
  if (length < 0) return std::nullopt;
  std::string value(line.substr(i + 1, static_cast<std::size_t>(length)));
  for (std::string_view marker : {rec::kTrimMarker1, rec::kTrimMarker2}) {
    const std::size_t j = value.find(marker);
    if (j == std::string::npos) continue;
    // With a marker at the very start there is no character before it to cut, and j - 1 would wrap
    // round.
    if (j == 0) return std::nullopt;
    value.resize(j - 1);
    break;
  }
  return value;
}

bool GameRecordReader::IsTurnStartLine(std::string_view line) {
  return Has(line, rec::kTurnStartTurnKey) || (Has(line, rec::kDetailMarker) && Has(line, rec::kTurnStartStepKey)) ||
         Has(line, rec::kTurnStartOpeningKey);
}

bool GameRecordReader::IsValueLine(std::string_view line, bool headerSeen) {
  return headerSeen && Has(line, rec::kValueSeparator) && !Has(line, rec::kExcludedStatusKey) &&
         !Has(line, rec::kExcludedDebugKey) && !Has(line, rec::kExcludedNoteKey);
}

bool GameRecordReader::Open(const std::string& path, std::string* error) {
  // The new stream is held locally, so a file that fails to open leaves the current stream and
  // buffer as they were.
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!file->is_open()) {
    if (error != nullptr) *error = "the game record " + path + " could not be opened";
    return false;
  }
  in_ = std::move(file);
  peeked_.clear();
  firstLine_ = true;
  return true;
}

void GameRecordReader::OpenText(std::string text) {
  in_ = std::make_unique<std::istringstream>(std::move(text));
  peeked_.clear();
  firstLine_ = true;
}

bool GameRecordReader::PeekRaw(std::size_t index, std::string& line) {
  while (peeked_.size() <= index) {
    if (in_ == nullptr || !std::getline(*in_, line)) return false;
    if (firstLine_ && StartsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
    firstLine_ = false;
    // ExtractValue drops the last character as the closing separator, so a leftover '\r' would
    // leave that separator in the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    peeked_.push_back(line);
  }
  line = peeked_[index];
  return true;
}

bool GameRecordReader::NextRaw(std::string& line) {
  if (!PeekRaw(0, line)) return false;
  peeked_.pop_front();
  return true;
}

bool GameRecordReader::AtEnd() {
  std::string line;
  return !PeekRaw(0, line);
}

GameRecordReader::Line GameRecordReader::ReadLine(bool hasCurrentPlayer) {
  std::string line;
  if (!NextRaw(line)) return {LineKind::End, {}};
  // currentText is saved before the new line replaces it. After a marker line, previousText
  // therefore holds that whole line, and after a value line just the value.
  previousText = currentText;
  currentText = line;
  if (Has(line, rec::kCountMarker)) ++countedLines;
  nextIsPassOrEmpty = false;
  if (Has(line, rec::kHeaderStartMarker)) headerSeen = true;
  lookAheadDone = false;
  // A marker returns here and leaves keyLine, turnStartLine and lookAheadText as the last value
  // line set them.
  if (!IsValueLine(line, headerSeen)) return {LineKind::Marker, line};

  keyLine = line;
  turnStartLine = IsTurnStartLine(line);
  const std::optional<std::string> value = ExtractValue(line);
  if (!value) return {LineKind::Error, "a record line cannot be read: " + line};
  currentText = *value;
  lookAheadText.clear();

  if (hasCurrentPlayer && turnStartLine && !lookAheadDone && !AtEnd()) {
    lookAheadDone = true;
    // Peeks only: the lines passed here are read again in order.
    bool header = headerSeen;
    std::string ahead;
    // The current line has already left the buffer, so index 0 is the line after it. The search
    // stops at the first candidate or after kLookAheadLimit lines.
    for (std::size_t k = 0; k < kLookAheadLimit && PeekRaw(k, ahead); ++k) {
      if (Has(ahead, rec::kHeaderStartMarker)) header = true;
      if (!header || !Has(ahead, rec::kValueSeparator) || Has(ahead, rec::kExcludedStatusKey) ||
          Has(ahead, rec::kExcludedDebugKey)) {
        continue;
      }
      // An unreadable candidate gives an empty text and still ends the search, the same result as
      // finding none.
      lookAheadText = ExtractValue(ahead).value_or(std::string());
      break;
    }
  }
  return {LineKind::Value, currentText};
}

}  // namespace game
