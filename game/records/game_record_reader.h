#pragma once
// The reader of a game record (records/game_record_format.h): finds the file
// in the data folder by the base name typed into the replay panel, reads it
// line by line, tells value lines from marker lines, extracts value texts,
// and classifies a value text into the replay step it stands for by a fixed,
// ordered list of rules.
//
// A typed name with "..", a folder separator or a drive colon is refused,
// and the resolved path must lie inside the data folder: the panel can only
// open records. The look-ahead made at a turn-start line only peeks: the
// lines it passes are read again, in order, so no count or undo marker is
// lost to it. Reading is bounded by the file; nothing waits.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "game/records/card_names.h"

namespace game {

class GameManager;

// What the classification rules ask about the match: card(C) is the card of
// the controller's current player, card(M) that of the rules match's player
// to move, holds(K) whether any player holds card K as first or second card.
struct RecordContext {
  bool hasCurrentPlayer = false;
  std::string currentPlayerCard;
  std::string playerToMoveCard;
  std::function<bool(std::string_view card)> holds;

  // The context of the controller as it stands; the controller defines it
  // (controller/record_context.cpp).
  static RecordContext FromController(const GameManager& gm);
};

enum class RecordStep {
  Ignore,
  SingleCell,
  RelativeDirection,
  InverseDirection,
  FirstWorkerBuild,
  MarkedTarget,
  GenericMove,
  BracketedTriple,
  MoveChain,
  SplitChain,
  PrefixedCell,
  LabelledCell,
  ShortMarkCellDouble,
  ShortMarkCell,
  HandOver,
  PassByFirstWorkerButton,
  PlainPass,
  PassIfLegalByOtherWorkerButton,
  PassSpecialStep,
  EndOrPassSpecialStep,
  DeclineCardAction,
  PassTwoWorkerStep,
  PrefixedTarget,
  DeclineCardActionAfterPassItem,
  PassIfLegalArmed,
  PassReturnStep,
  PassGroupOrRecordedStep,
  PassCounterStepIfLegal,
  StartSpecialMove,
  Arming,
  MidpointBuild,
  MarkerCellAt6,
  MarkerCellAt4,
  MarkerCellAt3,
  DeclineCardActionThenSync,
};

enum class SingleCellVariant { Plain, AfterInput, ButtonFirst };

struct RecordClassification {
  int rule = 0;  // the rule that matched; 0 when none (ignored)
  RecordStep step = RecordStep::Ignore;
  // Rule 1 matched first: the special prelude runs before the step.
  bool specialPrelude = false;
  SingleCellVariant variant = SingleCellVariant::Plain;
  int chain = 0;  // move chains: 1..8
};

// The ordered classification rules of a value text.
RecordClassification ClassifyRecordValue(std::string_view v, std::string_view previousText,
                                         std::string_view keyLine, const RecordContext& context);

class GameRecordReader {
 public:
  enum class LineKind { End, Marker, Value, Error };
  struct Line {
    LineKind kind = LineKind::End;
    std::string text;  // the marker line, the value text or the error
  };

  // <folder>/<typedName><extension>, or nothing (with the reason) for a name
  // that could leave the folder.
  static std::optional<std::string> ResolvePath(const std::string& folder, std::string_view typedName,
                                                std::string* error);
  // The value text of a value line; nothing when the line cannot be cut
  // (its separator is the last character, or a trim marker starts it).
  static std::optional<std::string> ExtractValue(std::string_view line);
  static bool IsTurnStartLine(std::string_view line);

  // Opens the file (a byte-order mark is skipped); false with the reason.
  bool Open(const std::string& path, std::string* error);
  // Reads from a text instead of a file.
  void OpenText(std::string text);
  bool AtEnd();

  // Reads one line: the previous text kept, the count marker counted, the
  // header seen, the value extracted, and at a turn-start line (with a
  // current player) the look-ahead made.
  Line ReadLine(bool hasCurrentPlayer);

  // Reader fields of the run.
  std::string currentText;
  std::string previousText;
  std::string keyLine;
  std::string lookAheadText;
  bool headerSeen = false;
  bool turnStartLine = false;
  bool lookAheadDone = false;
  bool nextIsPassOrEmpty = false;
  // Count-marker lines read so far (each raises the expected history count).
  int countedLines = 0;

  // The look-ahead gives up after this many lines.
  static constexpr std::size_t kLookAheadLimit = 100000;

 private:
  bool NextRaw(std::string& line);
  bool PeekRaw(std::size_t index, std::string& line);
  static bool IsValueLine(std::string_view line, bool headerSeen);

  std::unique_ptr<std::istream> in_;
  std::deque<std::string> peeked_;
  bool firstLine_ = true;
};

}  // namespace game
