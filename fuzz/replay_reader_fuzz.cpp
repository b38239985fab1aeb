// Match logs through the replay reader (game/records/game_record_reader):
// the first byte picks the cards of the classification context, the rest is
// the log. Properties: the look-ahead at turn-start lines only peeks (the
// lines read with and without it are the same, in order, and each raw line
// is read once); every value line classifies to a rule of the list.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/records/game_record_format.h"
#include "game/records/game_record_reader.h"

using game::GameRecordReader;

namespace {

struct ReadLine {
  GameRecordReader::LineKind kind;
  std::string text;
  std::string previous;
  std::string key;
  bool operator==(const ReadLine&) const = default;
};

std::vector<ReadLine> ReadAll(const std::string& text, bool hasCurrentPlayer, const game::RecordContext& context) {
  GameRecordReader reader;
  reader.OpenText(text);
  std::vector<ReadLine> lines;
  // A line feed ends each line, so there are at most size + 1 of them.
  for (size_t n = 0; n <= text.size() + 1; ++n) {
    const GameRecordReader::Line line = reader.ReadLine(hasCurrentPlayer);
    if (line.kind == GameRecordReader::LineKind::End) return lines;
    lines.push_back({line.kind, line.text, reader.previousText, reader.keyLine});
    if (line.kind != GameRecordReader::LineKind::Value) continue;
    const game::RecordClassification c =
        game::ClassifyRecordValue(line.text, reader.previousText, reader.keyLine, context);
    fuzz::Check(c.rule >= 0 && c.rule <= 60, "a rule of the list matches", line.text);
    fuzz::Check(c.rule != 0 || c.step == game::RecordStep::Ignore, "an unmatched value is ignored", line.text);
    fuzz::Check(c.chain >= 0 && c.chain <= 8, "a move chain has 1 to 8 steps", line.text);
  }
  fuzz::Fail("the reader ends within the text's lines");
}

size_t RawLines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int first = data[0] % game::record::kCardLabelCount;
  const int second = (data[0] / game::record::kCardLabelCount) % game::record::kCardLabelCount;
  game::RecordContext context;
  context.hasCurrentPlayer = true;
  context.currentPlayerCard = std::string(game::record::CardLabel(first).name());
  context.playerToMoveCard = std::string(game::record::CardLabel(second).name());
  context.holds = [&](std::string_view card) { return card == context.currentPlayerCard || card == context.playerToMoveCard; };
  const std::string text(fuzz::Text(data + 1, size - 1));

  const std::vector<ReadLine> peeking = ReadAll(text, true, context);
  const std::vector<ReadLine> plain = ReadAll(text, false, context);
  fuzz::Check(peeking == plain, "the look-ahead loses and repeats no line");
  fuzz::Check(plain.size() == RawLines(text), "each line of the log is read once");
  return 0;
}
