#include "tools/cli/towers_cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "classlib/errors.h"
#include "classlib/line_reader.h"
#include "classlib/system_random.h"
#include "classlib/text.h"
#include "match/commands.h"
#include "match/game_match.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "classlib/number_formats.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_geometry.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "rules/powers/drawing.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

constexpr int kDefaultLevel = 3;
// The pool random powers are drawn from, and the balance band of a pair.
constexpr std::string_view kDrawFilter = "Drawable";
constexpr double kPairBandLow = 0.0;
constexpr double kPairBandHigh = 0.15;

// Search limits a person may set. Without a time limit the search time grows
// about tenfold with each ply, so the depth alone is capped where a move still
// takes seconds to minutes; under a time limit the deadline ends the search.
constexpr int kMaxDepthAlone = 8;
constexpr int kMaxDepthTimed = 64;
constexpr double kMaxSeconds = 3600.0;
// The depth the computer searches when a loaded match sets no usable limit.
constexpr int kFallbackDepth = 4;
// Searches at most this deep answer within a second, so no notice is shown.
constexpr int kQuickDepth = 5;
// A saved match is a few kilobytes; a larger file is not one.
constexpr std::size_t kMaxSavedMatchBytes = 1 << 20;
// Echoed input is cut to this many bytes.
constexpr std::size_t kMaxEchoBytes = 80;
// Width of the numbered move list and the power-name list.
constexpr std::size_t kListWidth = 80;
// Before a line that must be read as a command, also when a move text has
// the same words.
constexpr char kCommandMark = '/';
// The longest input line either mode reads (1 MiB); a longer line is refused
// without being kept, so that no input can make the program hold it all.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
constexpr std::string_view kLineTooLong =
    "the line is longer than 1 MiB (1,048,576 bytes) and was not read; nothing changed";

enum class Mode { kPlay, kJson, kSelfPlay, kHelp, kListPowers };

struct Options {
  Mode mode = Mode::kPlay;
  int level = kDefaultLevel;
  int kind = 0;
  int human = 1;
  int games = 0;
  bool randomPowers = true;
  std::vector<std::string> powers;  // empty with randomPowers false: no powers
  std::optional<int> seed;
  // Replace the level's depth and time limits of the computer's engine.
  std::optional<int> depth;
  std::optional<double> time;
};

struct ArgumentError {
  std::string message;
};

// The text with control bytes written as \xNN (so that echoed input cannot
// move the cursor or change the terminal's colours), cut to a readable length.
std::string EchoText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (out.size() >= kMaxEchoBytes) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

int ParseInt(const std::string& text, const std::string& option) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw ArgumentError{option + " needs a whole number, not '" + EchoText(text) + "'"};
}

std::vector<std::string> ParsePowers(const std::string& text) {
  std::vector<std::string> names;
  for (const std::string& piece : classlib::Split(text, ",")) {
    const std::string name = classlib::Trim(piece);
    const rules::PowerDefinition* power =
        rules::PowerDefinition::FromName(classlib::ToUpperInvariant(name));
    if (power == nullptr) {
      throw ArgumentError{"unknown power '" + EchoText(name) +
                          "' (towers --list-powers lists them)"};
    }
    names.push_back(power->Name());
  }
  if (names.size() > 2) throw ArgumentError{"--powers takes at most two names"};
  return names;
}

std::string FormatSeconds(double seconds) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  s << seconds;
  return s.str();
}

// Seconds as a person reads them: "3", "0.5", "2.25".
std::string ShortSeconds(double seconds) {
  std::string text = FormatSeconds(seconds);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// The time limit a level gives the computer (none when not positive); the
// terminal game passes no device speed, so the level's time is used as it is.
double LevelSeconds(int level) { return AiLevel::Level(level).TimeLimit(); }

// Refuses a depth that would leave the computer searching without end: the
// depth must be positive and, without a time limit, small enough to finish.
void CheckDepth(const Options& o) {
  if (!o.depth) return;
  const int depth = *o.depth;
  const bool timed = o.time.has_value() || LevelSeconds(o.level) > 0.0;
  const std::string range = "--depth is a number of plies from 1 to " +
                            std::to_string(kMaxDepthAlone) + ", or up to " +
                            std::to_string(kMaxDepthTimed) + " with a time limit";
  if (depth < 1) throw ArgumentError{range + ", not " + std::to_string(depth)};
  if (depth > kMaxDepthAlone && !timed) {
    throw ArgumentError{"--depth " + std::to_string(depth) +
                        " without a time limit could keep the computer thinking for hours: "
                        "give at most " +
                        std::to_string(kMaxDepthAlone) + ", or add --time SECONDS"};
  }
  if (depth > kMaxDepthTimed) throw ArgumentError{range + ", not " + std::to_string(depth)};
}

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw ArgumentError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--json") {
      o.mode = Mode::kJson;
    } else if (a == "--self-play") {
      o.mode = Mode::kSelfPlay;
      o.games = ParseInt(value(), a);
      if (o.games < 1) throw ArgumentError{"--self-play needs at least one game"};
    } else if (a == "--level") {
      const std::string& v = value();
      if (const AiLevel* named = AiLevel::Find(classlib::ToLowerInvariant(v))) {
        o.level = named->Index();
      } else {
        o.level = ParseInt(v, a);
        if (o.level < 0 || o.level >= AiLevel::kCount) {
          throw ArgumentError{"--level is 0 to " + std::to_string(AiLevel::kCount - 1)};
        }
      }
    } else if (a == "--depth") {
      o.depth = ParseInt(value(), a);
    } else if (a == "--time") {
      const std::string& v = value();
      char* end = nullptr;
      const double t = std::strtod(v.c_str(), &end);
      if (v.empty() || end != v.c_str() + v.size() || !(t > 0.0) || t > kMaxSeconds) {
        throw ArgumentError{"--time needs seconds between 0 and " + ShortSeconds(kMaxSeconds) +
                            ", not '" + EchoText(v) + "'"};
      }
      o.time = t;
    } else if (a == "--seed") {
      o.seed = ParseInt(value(), a);
    } else if (a == "--kind") {
      o.kind = ParseInt(value(), a);
      if (o.kind != 0 && o.kind != 1) throw ArgumentError{"--kind is 0 or 1"};
    } else if (a == "--player") {
      o.human = ParseInt(value(), a);
      if (o.human != 1 && o.human != 2) throw ArgumentError{"--player is 1 or 2"};
    } else if (a == "--powers") {
      const std::string& v = value();
      if (v == "random") {
        o.randomPowers = true;
      } else if (v == "none") {
        o.randomPowers = false;
        o.powers.clear();
      } else {
        o.randomPowers = false;
        o.powers = ParsePowers(v);
      }
    } else if (a == "--list-powers") {
      o.mode = Mode::kListPowers;
    } else if (a == "--help" || a == "-h") {
      o.mode = Mode::kHelp;
      return o;
    } else {
      throw ArgumentError{"unknown option '" + EchoText(a) + "'"};
    }
  }
  CheckDepth(o);
  return o;
}

std::vector<std::string> ChoosePowers(const Options& o, int round) {
  if (!o.randomPowers) return o.powers;
  const int seed = o.seed.value_or(classlib::SystemRandom::TickCount() & 0x7FFFFFFF) + round;
  std::vector<std::string> pair = rules::PickPair(kDrawFilter, seed, kPairBandLow, kPairBandHigh);
  if (pair.size() >= 2) return {pair[0], pair[1]};
  return {};
}

std::optional<std::string> PowerAt(const std::vector<std::string>& powers, std::size_t i) {
  if (i < powers.size()) return powers[i];
  return std::nullopt;
}

// What the computer's engine is set to instead of the match's own limits.
struct AgentOverrides {
  std::optional<int> depth;
  std::optional<double> time;
  std::optional<int> seed;
};

AgentOverrides OverridesOf(const Options& o) { return {o.depth, o.time, o.seed}; }

// Seeds the computer's engine and applies the limits given on the command
// line. The match keeps its level, so a saved match names it.
void ConfigureAgent(GameMatch& match, const AgentOverrides& o, int round) {
  MatchAgent* agent = match.Agent();
  if (agent == nullptr || (!o.seed && !o.depth && !o.time)) return;
  classlib::JsonObject settings = agent->DefaultSettings();
  settings.Set(AgentSettingKeys::kMaxDepth, classlib::JsonItem(o.depth.value_or(match.MaxDepth())));
  settings.Set(AgentSettingKeys::kTimeLimit, classlib::JsonItem(o.time.value_or(match.AgentTime())));
  settings.Set(classlib::TextConstants::kRandomnessKey, classlib::JsonItem(match.Randomness()));
  if (o.seed) settings.Set(SearchAgent::kSeedKey, classlib::JsonItem(*o.seed + round));
  agent->ApplySettings(settings);
}

// The result of a game between two computer players, or with no winner.
std::string ResultText(const GameSnapshot& s) {
  if (s.Winner > 0) return "Player " + std::to_string(s.Winner) + " wins";
  if (s.Winner == rules::GameBase::kPlyLimitReached) return "No winner: the ply limit was reached";
  return "No winner (result " + std::to_string(s.Winner) + ")";
}

// Lays the items out in columns of one width, across the lines.
void PrintColumns(const std::vector<std::string>& items, std::ostream& out) {
  std::size_t width = 0;
  for (const std::string& item : items) width = std::max(width, item.size());
  const std::size_t gap = 3;
  const std::size_t columns = std::max<std::size_t>(1, (kListWidth + gap) / (width + gap));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool last = (i + 1) % columns == 0 || i + 1 == items.size();
    out << items[i];
    if (last) {
      out << "\n";
    } else {
      out << std::string(width + gap - items[i].size(), ' ');
    }
  }
}

void ListPowers(std::ostream& out) {
  for (const rules::PowerDefinition* power : rules::PowerDefinition::All()) {
    out << power->Name() << " - " << power->Text() << "\n";
  }
}

// Writes the text to a new file beside the path and renames it over the
// path, so a write that fails half-way (a full disk) leaves the file that was
// there whole. Returns the reason of a failure, empty on success.
std::string ReplaceFile(const std::string& path, const std::string& text) {
  static int counter = 0;
  const std::filesystem::path target(path);
  std::filesystem::path temp = target;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  std::string failure;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? std::strerror(errno) : "nothing written";
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (failure.empty() && ::fsync(fd) != 0) failure = std::strerror(errno);
  if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  if (failure.empty() && ::rename(temp.c_str(), target.c_str()) != 0) failure = std::strerror(errno);
  if (!failure.empty()) ::unlink(temp.c_str());
  return failure;
}

// --- the board -------------------------------------------------------------------

// The cell word of the rules state under a snapshot's cell.
int CellWord(const rules::GameState& state, int x, int y) {
  return state.Cells[static_cast<std::size_t>(state.GetGeometry().CoordsToIndex({x, y}))];
}

// What lies on a cell besides blocks and workers: a player's token (a, b),
// the shared token (#) or a mark (+); a space for nothing.
char TokenMark(int word) {
  const int owner = rules::CellCodec::TokenOwner(word);
  if (owner > 0) return static_cast<char>('a' + owner - 1);
  if ((word & rules::CellCodec::kSharedToken) != 0) return '#';
  if ((word & (rules::CellCodec::kMark1 | rules::CellCodec::kMark2)) != 0) return '+';
  return ' ';
}

// Each cell is four characters wide: a space, the height ('.' for the
// ground), the mark of a worker or dome and what else lies there (a token or
// a mark). A column's letter stands over the height.
void DrawBoard(const GameSnapshot& s, const rules::GameState& state, std::ostream& out) {
  const int width = s.Width();
  const int height = s.Height();
  out << "   ";
  for (int x = 0; x < width; ++x) {
    out << " " << s.CellAt(x, 0).Name.substr(0, 1) << (x + 1 < width ? "  " : "");
  }
  out << "\n";
  bool tokens = false;
  for (int y = height - 1; y >= 0; --y) {
    const std::string row = s.CellAt(0, y).Name.substr(1);
    out << (row.size() < 2 ? " " : "") << row << " ";
    for (int x = 0; x < width; ++x) {
      const CellView& c = s.CellAt(x, y);
      const int blocks = c.Domed ? c.Height - 4 : c.Height;
      char mark = ' ';
      if (c.Domed) mark = '^';
      else if (c.WorkerOwner > 0) mark = static_cast<char>('A' + c.WorkerOwner - 1);
      const char token = TokenMark(CellWord(state, x, y));
      tokens = tokens || token != ' ';
      out << " " << (blocks == 0 ? '.' : static_cast<char>('0' + blocks)) << mark << token;
    }
    out << "\n";
  }
  out << "   .: ground, 1-3: blocks, ^: dome, A/B: a worker of player 1/2\n";
  if (tokens) out << "   a/b: a token of player 1/2, #: the shared token, +: a marked cell\n";
}

// --- the interactive game ----------------------------------------------------------

// A person against the computer. A line that is a legal move text is always
// played; otherwise it is a command, a move's number in the list, or an
// error. A command written after '/' is always a command, so a move text with
// a command's words ("save one") cannot hide it.
//
// Undo and redo work a whole turn of the person at a time: undo goes back to
// the start of the person's latest turn (taking back the computer's reply
// too), redo plays that turn again. The taken-back turns are kept here, not in
// the match's redo list, because the match keeps its redo list across new
// moves and would replay an abandoned line.
class PlaySession {
 public:
  PlaySession(const Options& o, std::ostream& out)
      : options_(o), overrides_(OverridesOf(o)), out_(out) {}

  void Start() {
    const std::vector<std::string> powers = ChoosePowers(options_, 0);
    match_.NewGame(&AgentKind::Of(options_.kind), &AiLevel::Level(options_.level), -1, 0,
                   PowerAt(powers, 0), PowerAt(powers, 1), -1.0, -1.0);
    ConfigureAgent(match_, overrides_, 0);
    out_ << "A new match at level " << options_.level << " (" << AiLevel::Level(options_.level).Name()
         << "). You are player " << options_.human << ".\n";
    ShowPowers();
    ComputerTurns();
    Show();
  }

  // False when the session ends.
  bool Handle(const std::string& rawLine) {
    const std::string line = classlib::Trim(rawLine);
    if (line.empty()) return true;
    if (line.front() == kCommandMark) {
      const std::string command = classlib::Trim(line.substr(1));
      std::optional<bool> goOn = RunCommand(command);
      if (!goOn) {
        out_ << "Unknown command '" << EchoText(command) << "'. ";
        Help();
        return true;
      }
      return *goOn;
    }
    if (!Over() && TryPlay(line)) return true;
    if (std::optional<bool> goOn = RunCommand(line)) return *goOn;
    if (Over()) {
      out_ << "The game is over; undo, load, save or quit.\n";
      return true;
    }
    if (std::optional<int> number = MoveNumber(line)) {
      PlayNumber(*number);
      return true;
    }
    if (LooksLikeMove(line)) {
      out_ << "'" << EchoText(line) << "' is not a legal move here";
      const std::string why = WhyNot(line);
      out_ << (why.empty() ? "" : ": " + why) << ".\n";
      ShowMoves();
    } else {
      out_ << "Unknown command '" << EchoText(line) << "'. ";
      Help();
    }
    return true;
  }

 private:
  GameSnapshot Snapshot() { return match_.GetSnapshot(); }
  bool Over() { return Snapshot().Winner != 0; }
  int ToMove() { return Snapshot().CurrentPlayer; }

  // Runs the line as a command: nothing when it is none, false when the
  // session ends.
  std::optional<bool> RunCommand(const std::string& line) {
    if (line.empty()) return std::nullopt;
    const std::vector<std::string> words = classlib::SplitAny(line, " \t");
    const std::string command = classlib::ToLowerInvariant(words.front());
    const std::string argument = classlib::Trim(line.substr(words.front().size()));
    if (command == "quit" || command == "exit") {
      out_ << "Bye.\n";
      return false;
    }
    if (command == "help") {
      Help();
    } else if (command == "board") {
      Show();
    } else if (command == "moves") {
      ShowMoves();
    } else if (command == "undo") {
      UndoTurnOfPlayer();
    } else if (command == "redo") {
      RedoTurnOfPlayer();
    } else if (command == "hint") {
      Hint();
    } else if (command == "save") {
      Save(argument);
    } else if (command == "load") {
      Load(argument);
    } else if (command == "powers") {
      ShowPowerNames();
    } else {
      return std::nullopt;
    }
    return true;
  }

  static bool IsCommandWord(const std::string& line) {
    const std::string first = classlib::ToLowerInvariant(classlib::SplitAny(line, " \t").front());
    for (const char* word :
         {"quit", "exit", "help", "board", "moves", "undo", "redo", "hint", "save", "load", "powers"}) {
      if (first == word) return true;
    }
    return false;
  }

  // Plays the line when it is a legal move text; the match compares it with
  // the legal list once, and an illegal text changes nothing.
  bool TryPlay(const std::string& line) {
    try {
      match_.PlayMove(line);
    } catch (const classlib::NotSupportedError&) {
      return false;
    }
    redo_.clear();
    out_ << "You play " << line;
    if (IsCommandWord(line)) {
      out_ << " (a move here; a command is written with " << kCommandMark << " before it, as "
           << kCommandMark << line << ")";
    }
    out_ << ".\n";
    ComputerTurns();
    Show();
    return true;
  }

  static std::optional<int> MoveNumber(const std::string& line) {
    if (line.size() > 4) return std::nullopt;
    for (char c : line) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::stoi(line);
  }

  void PlayNumber(int number) {
    const std::vector<LegalMoveText> moves = match_.GetLegalMoveTexts();
    if (number < 1 || static_cast<std::size_t>(number) > moves.size()) {
      out_ << "There is no move " << number << "; the moves are numbered 1 to " << moves.size()
           << ".\n";
      return;
    }
    if (!TryPlay(moves[static_cast<std::size_t>(number) - 1].Text)) {
      out_ << "Move " << number << " cannot be played.\n";
    }
  }

  static bool LooksLikeMove(const std::string& line) {
    if (line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1]))) {
      return true;
    }
    return line.find(':') != std::string::npos || line.find("->") != std::string::npos;
  }

  // A cell a typed move names: its place on the board and its name.
  struct NamedCell {
    int x;
    int y;
    std::string name;
  };

  // The cells a typed text names, in order (cell names are two characters).
  static std::vector<NamedCell> CellsNamed(const GameSnapshot& s, const std::string& line) {
    std::vector<NamedCell> cells;
    const std::string text = classlib::ToLowerInvariant(line);
    for (std::size_t i = 0; i + 2 <= text.size(); ++i) {
      for (int x = 0; x < s.Width(); ++x) {
        for (int y = 0; y < s.Height(); ++y) {
          if (text.compare(i, 2, s.CellAt(x, y).Name) == 0) cells.push_back({x, y, s.CellAt(x, y).Name});
        }
      }
    }
    return cells;
  }

  // What lies on a cell and keeps a worker out or a build off, in words;
  // empty when the board shows nothing there.
  std::string WhatLiesOn(const GameSnapshot& s, const NamedCell& c) const {
    const CellView& view = s.CellAt(c.x, c.y);
    if (view.Domed) return c.name + " is capped by a dome";
    if (view.WorkerOwner > 0) {
      return "a worker of player " + std::to_string(view.WorkerOwner) + " stands on " + c.name;
    }
    const int word = CellWord(*match_.CurrentState(), c.x, c.y);
    const int owner = rules::CellCodec::TokenOwner(word);
    if (owner > 0) {
      std::string why = c.name + " holds a token of player " + std::to_string(owner);
      if (const rules::PowerDefinition* power = PowerOfPlayer(owner)) {
        why += " (" + power->Name() + ": " + power->Text() + ")";
      }
      return why;
    }
    if ((word & rules::CellCodec::kSharedToken) != 0) return c.name + " holds the shared token";
    if ((word & (rules::CellCodec::kMark1 | rules::CellCodec::kMark2)) != 0) {
      return c.name + " is a marked cell";
    }
    return std::string();
  }

  // Why a typed move that is not legal cannot be played, from what the board
  // shows: the wrong moment, a worker that is not the person's, a cell too
  // far or too high, or what lies on the cell. When nothing on the board
  // explains it, the powers in play are named, since they forbid it.
  std::string WhyNot(const std::string& line) {
    const GameSnapshot s = Snapshot();
    const std::vector<NamedCell> cells = CellsNamed(s, line);
    const std::vector<LegalMoveText> legal = match_.GetLegalMoveTexts();
    auto anyLegal = [&](const std::string& piece) {
      return std::any_of(legal.begin(), legal.end(),
                         [&](const LegalMoveText& m) { return m.Text.find(piece) != std::string::npos; });
    };
    const std::string lower = classlib::ToLowerInvariant(line);
    const std::string step = rules::texts::kStepSeparator;
    std::string why;
    if (lower.find(step) != std::string::npos && cells.size() >= 2) {
      const NamedCell& from = cells[0];
      const NamedCell& to = cells[1];
      const CellView& origin = s.CellAt(from.x, from.y);
      const CellView& target = s.CellAt(to.x, to.y);
      const int fromLevel = origin.Domed ? origin.Height - 4 : origin.Height;
      if (!anyLegal(step)) {
        why = "no worker moves now (" + s.StatusText + ")";
      } else if (origin.WorkerOwner != s.CurrentPlayer) {
        why = from.name + " holds no worker of yours";
      } else if (std::abs(to.x - from.x) > 1 || std::abs(to.y - from.y) > 1) {
        why = to.name + " is not next to " + from.name;
      } else if (!(why = WhatLiesOn(s, to)).empty()) {
      } else if (target.Height > fromLevel + 1) {
        why = to.name + " is " + std::to_string(target.Height - fromLevel) + " levels above " +
              from.name + ", and a worker climbs at most one level";
      }
    } else if (lower.find(rules::texts::kMarkSeparator) != std::string::npos && !cells.empty()) {
      const std::string prefix = lower.substr(0, lower.find(rules::texts::kMarkSeparator) + 1);
      if (!anyLegal(prefix)) {
        why = "that is not an action of this moment (" + s.StatusText + ")";
      } else {
        why = WhatLiesOn(s, cells[0]);
      }
    } else if (cells.size() == 1 && lower == cells[0].name) {
      why = WhatLiesOn(s, cells[0]);
      if (why.empty() && !anyLegal(cells[0].name)) why = "a cell alone is not a move now (" + s.StatusText + ")";
    }
    if (!why.empty()) return why;
    std::string powers;
    for (int p = 1; p < static_cast<int>(s.PowerNames->size()); ++p) {
      const rules::PowerDefinition* power = PowerOfPlayer(p);
      if (power == nullptr || power->Id() == rules::PowerId::PLAIN) continue;
      powers += (powers.empty() ? "" : "; ") + power->Name() + " of player " + std::to_string(p) +
                ": " + power->Text();
    }
    if (powers.empty()) return std::string();
    return "the board shows nothing in the way, so a power forbids it (" + powers + ")";
  }

  // Each player's power, what it does and, when it keeps any, its state now.
  void ShowPowers() {
    const GameSnapshot s = Snapshot();
    for (std::size_t p = 1; p < s.PowerNames->size(); ++p) {
      const auto& name = (*s.PowerNames)[p];
      out_ << "Player " << p << " power: " << name.value_or("none");
      if (const rules::PowerDefinition* power = PowerOfPlayer(static_cast<int>(p))) {
        out_ << " - " << power->Text();
      }
      const auto& state = (*s.PowerTexts)[p];
      if (state && !state->empty()) out_ << " (now " << *state << ")";
      out_ << "\n";
    }
  }

  const rules::PowerDefinition* PowerOfPlayer(int player) const {
    const rules::GameState* state = match_.CurrentState();
    if (state == nullptr || player < 1 || player > state->GetPlayerCount()) return nullptr;
    return state->Powers[static_cast<std::size_t>(player)];
  }

  void ShowPowerNames() {
    out_ << "In this match:\n";
    ShowPowers();
    out_ << "All powers (towers --powers A,B; towers --list-powers tells what each does):\n";
    PrintColumns(rules::PowerDefinition::AllNames(), out_);
  }

  // The result in the person's terms.
  std::string PersonResult(const GameSnapshot& s) const {
    if (s.Winner == options_.human) return "You win";
    if (s.Winner > 0) return "The computer wins";
    return ResultText(s);
  }

  void Show() {
    const GameSnapshot s = Snapshot();
    DrawBoard(s, *match_.CurrentState(), out_);
    if (s.Winner != 0) {
      out_ << "Game over: " << PersonResult(s) << ". (undo, load, save or quit)\n";
      return;
    }
    out_ << "Turn " << s.TurnCount << ", player " << s.CurrentPlayer
         << (s.CurrentPlayer == options_.human ? " (you)" : "") << " to move: " << s.StatusText
         << "\n";
    if (s.CurrentPlayer == options_.human) ShowMoves();
  }

  void ShowMoves() {
    const std::vector<LegalMoveText> moves = match_.GetLegalMoveTexts();
    out_ << "Legal moves (" << moves.size() << "), type a move or its number:\n";
    const std::size_t digits = std::to_string(moves.size()).size();
    std::vector<std::string> items;
    items.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
      const std::string number = std::to_string(i + 1);
      items.push_back(std::string(digits - number.size() + 2, ' ') + number + ") " + moves[i].Text);
    }
    PrintColumns(items, out_);
  }

  void Help() {
    out_ << "Type a legal move text (c3 to place, c3->c4 to move, blok:d4 to build) or its number\n"
            "in the list, or a command:\n"
            "  moves        list the legal moves        board       draw the board\n"
            "  undo         take back your last turn    redo        play it again\n"
            "  hint         the computer's suggestion   powers      what the powers do\n"
            "  save FILE    save the match to FILE      load FILE   load a saved match\n"
            "  help         this text                   quit        end the game\n"
            "Undo and redo work a whole turn of yours at a time, with the computer's reply.\n"
            "A legal move text is always played as a move; put / before a command whose words\n"
            "are also a move here (/save one).\n";
  }

  // The limits the computer searches with now (not positive: none).
  int SearchDepth() const { return overrides_.depth.value_or(match_.MaxDepth()); }
  double SearchSeconds() const { return overrides_.time.value_or(match_.AgentTime()); }

  // A loaded match may carry limits that never end a search (no depth, no
  // time, or a depth only a deadline could cut short): the computer then
  // searches a fixed depth, and the person is told.
  void BoundSearch() {
    const int depth = SearchDepth();
    if (SearchSeconds() > 0.0 || (depth >= 1 && depth <= kMaxDepthAlone)) return;
    overrides_.depth = kFallbackDepth;
    out_ << "This match sets no limit that would end the computer's search; it searches "
         << kFallbackDepth << " plies deep (--depth and --time choose other limits).\n";
  }

  // Says that the computer is thinking when its search may take over a second.
  void AnnounceThinking() {
    const double seconds = SearchSeconds();
    const int depth = SearchDepth();
    if (seconds >= 1.0 && (depth < 1 || depth > kQuickDepth)) {
      out_ << "The computer is thinking (up to " << ShortSeconds(seconds) << " s a move)...\n";
    } else if (seconds <= 0.0 && depth > kQuickDepth) {
      out_ << "The computer is thinking (" << depth << " plies deep: "
           << (depth <= kQuickDepth + 1 ? "up to a few seconds" : "this can take minutes")
           << ", longer with powers that offer many moves)...\n";
    } else {
      return;
    }
    out_ << std::flush;
  }

  // The computer plays until it is the person's turn or the game is over.
  void ComputerTurns() {
    bool announced = false;
    while (!Over() && ToMove() != options_.human) {
      const int player = ToMove();
      if (!announced) {
        AnnounceThinking();
        announced = true;
      }
      std::optional<std::string> move = match_.RequestAgentMove();
      if (!move || !TryPlayComputer(*move)) {
        // Never play an illegal text: fall back to the first legal move.
        const auto legal = match_.GetLegalMoveTexts();
        if (legal.empty() || !TryPlayComputer(legal.front().Text)) {
          out_ << "The computer has no move.\n";
          return;
        }
        move = legal.front().Text;
      }
      redo_.clear();
      out_ << "Computer (player " << player << ") plays " << *move << "\n" << std::flush;
    }
  }

  bool TryPlayComputer(const std::string& move) {
    try {
      match_.PlayMove(move);
      return true;
    } catch (const classlib::NotSupportedError&) {
      return false;
    }
  }

  // The number of plies to take back to reach the start of the person's
  // latest turn before the current position; 0 when there is none. A turn of
  // the person starts where the person is to move and the ply before it was
  // another player's or ended another turn.
  std::size_t PliesToTurnStart() {
    const std::vector<std::string> history = match_.GetHistoryCopy();
    if (history.empty() || match_.InitialState() == nullptr) return 0;
    rules::GameState state(*match_.InitialState());
    std::size_t latestStart = history.size();
    std::optional<GameSnapshot> before;
    for (std::size_t k = 0; k < history.size(); ++k) {
      GameSnapshot at(state);
      const bool start = at.Winner == 0 && at.CurrentPlayer == options_.human &&
                         (!before || before->CurrentPlayer != options_.human ||
                          before->TurnCount != at.TurnCount);
      if (start) latestStart = k;
      state.PlayMoveTextOrThrow(history[k]);
      before = std::move(at);
    }
    return latestStart == history.size() ? 0 : history.size() - latestStart;
  }

  void UndoTurnOfPlayer() {
    const std::size_t plies = PliesToTurnStart();
    if (plies == 0) {
      out_ << "Nothing to undo.\n";
      return;
    }
    std::vector<std::string> turn;
    for (std::size_t i = 0; i < plies; ++i) {
      turn.push_back(match_.GetHistoryCopy().back());
      match_.Undo();
    }
    std::reverse(turn.begin(), turn.end());
    redo_.push_back(std::move(turn));
    out_ << "Undid " << plies << " move" << (plies == 1 ? "" : "s") << ".\n";
    Show();
  }

  void RedoTurnOfPlayer() {
    if (redo_.empty()) {
      out_ << "Nothing to redo.\n";
      return;
    }
    const std::vector<std::string> turn = std::move(redo_.back());
    redo_.pop_back();
    std::size_t redone = 0;
    for (const std::string& move : turn) {
      if (!TryPlayComputer(move)) {
        out_ << "The rest of the turn no longer fits the position.\n";
        redo_.clear();
        break;
      }
      ++redone;
    }
    out_ << "Redid " << redone << " move" << (redone == 1 ? "" : "s") << ".\n";
    ComputerTurns();
    Show();
  }

  void Hint() {
    if (Over()) {
      out_ << "The game is over.\n";
      return;
    }
    AnnounceThinking();
    const std::optional<std::string> move = match_.RequestAgentMove();
    if (move && match_.IsLegal(*move)) {
      out_ << "Hint: " << *move << "\n";
    } else {
      out_ << "No hint available.\n";
    }
  }

  void Save(const std::string& path) {
    if (path.empty()) {
      out_ << "Save needs a file name: save FILE\n";
      return;
    }
    const std::string failure = ReplaceFile(path, match_.ToJson() + "\n");
    if (!failure.empty()) {
      out_ << "Cannot write '" << EchoText(path) << "' (" << failure << "); the match is not saved"
           << " and a file that was there is unchanged.\n";
      return;
    }
    out_ << "Saved the match to '" << EchoText(path) << "'.\n";
  }

  void Load(const std::string& path) {
    if (path.empty()) {
      out_ << "Load needs a file name: load FILE\n";
      return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      out_ << "Cannot read '" << EchoText(path) << "'; the match goes on unchanged.\n";
      return;
    }
    std::string text(kMaxSavedMatchBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxSavedMatchBytes) {
      out_ << "'" << EchoText(path) << "' is too large to be a saved match; the match goes on "
           << "unchanged.\n";
      return;
    }
    try {
      match_.FromJson(text);
    } catch (const std::exception& e) {
      out_ << "'" << EchoText(path) << "' is not a saved match (" << FirstLine(e.what())
           << "); the match goes on unchanged.\n";
      return;
    }
    redo_.clear();
    overrides_ = OverridesOf(options_);
    out_ << "Loaded '" << EchoText(path) << "' (" << match_.GetHistoryCopy().size() << " moves).\n";
    BoundSearch();
    ConfigureAgent(match_, overrides_, 0);
    ShowPowers();
    ComputerTurns();
    Show();
  }

  static std::string FirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return EchoText(end == std::string::npos ? text : text.substr(0, end));
  }

  Options options_;
  AgentOverrides overrides_;
  std::ostream& out_;
  GameMatch match_;
  // Turns taken back by undo, the most recent last; each in playing order.
  std::vector<std::vector<std::string>> redo_;
};

// --- JSON commands ---------------------------------------------------------------------

// One answer line: {"ok":true,"answer":...} with a JSON answer embedded as
// JSON and a plain answer as a text; {"ok":false,"error":...} on failure.
std::string AnswerLine(const std::string& answer) {
  classlib::JsonObject line;
  line.Set("ok", classlib::JsonItem(true));
  const std::string trimmed = classlib::Trim(answer);
  classlib::JsonItem value(answer);
  if (!trimmed.empty() && (trimmed[0] == '{' || trimmed[0] == '[' || trimmed == "null")) {
    try {
      value = classlib::JsonValue::ParseOrThrow(trimmed);
    } catch (const std::exception&) {
      value = classlib::JsonItem(answer);
    }
  }
  line.Set("answer", value);
  return classlib::JsonValue::ToText(classlib::JsonItem(line));
}

std::string ErrorLine(const std::string& message) {
  classlib::JsonObject line;
  line.Set("ok", classlib::JsonItem(false));
  line.Set("error", classlib::JsonItem(message));
  return classlib::JsonValue::ToText(classlib::JsonItem(line));
}

// The answer line as valid UTF-8 whatever its texts hold: each byte that is
// not UTF-8 (it can only sit inside a JSON text) becomes the text \xFF.
std::string Utf8Line(const std::string& line) {
  std::string out;
  std::string_view rest(line);
  for (std::size_t bad = classlib::FirstInvalidUtf8(rest); bad != std::string_view::npos;
       bad = classlib::FirstInvalidUtf8(rest)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(rest[bad]);
    out.append(rest.substr(0, bad));
    out += "\\\\x";
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
    rest.remove_prefix(bad + 1);
  }
  out.append(rest);
  return out;
}

// Blank lines are skipped without an answer, so a client may send them to
// keep a connection alive.
int RunJson(std::istream& in, std::ostream& out) {
  MatchCommandFacade facade;
  std::string line;
  for (classlib::LineRead read; (read = classlib::ReadBoundedLine(in, line, kMaxLineBytes)) != classlib::LineRead::kEnd;) {
    std::string reply;
    if (read == classlib::LineRead::kTooLong) {
      reply = ErrorLine(std::string(kLineTooLong));
    } else {
      if (classlib::Trim(line).empty()) continue;
      try {
        reply = AnswerLine(facade.Execute(line));
      } catch (const std::exception& e) {
        reply = ErrorLine(e.what());
      }
    }
    out << Utf8Line(reply) << "\n" << std::flush;
  }
  return 0;
}

// --- self-play -------------------------------------------------------------------------------

int RunSelfPlay(const Options& o, std::ostream& out) {
  int wins[3] = {0, 0, 0};
  int other = 0;
  long totalPlies = 0;
  double totalSeconds = 0.0;
  const AiLevel& level = AiLevel::Level(o.level);
  out << "Self-play: " << o.games << " game" << (o.games == 1 ? "" : "s") << " at level " << o.level
      << " (" << level.Name() << "), agent " << AgentKind::Of(o.kind).Name() << "\n";
  for (int g = 0; g < o.games; ++g) {
    GameMatch match;
    const std::vector<std::string> powers = ChoosePowers(o, g);
    match.NewGame(&AgentKind::Of(o.kind), &level, -1, 0, PowerAt(powers, 0), PowerAt(powers, 1),
                  -1.0, -1.0);
    ConfigureAgent(match, OverridesOf(o), g);
    std::string names = powers.empty() ? "no powers" : powers[0] + " vs " + powers.at(1);
    try {
      const SelfPlayGame game = SelfPlayHarness::PlayOut(match);
      const GameSnapshot s = match.GetSnapshot();
      if (s.Winner == 1 || s.Winner == 2) ++wins[s.Winner];
      else ++other;
      totalPlies += game.Plies;
      totalSeconds += game.Seconds;
      out << "game " << (g + 1) << " (" << names << "): " << ResultText(s) << " after "
          << game.Plies << " plies in " << FormatSeconds(game.Seconds) << " s\n";
    } catch (const std::exception& e) {
      ++other;
      out << "game " << (g + 1) << " (" << names << ") failed: " << e.what() << "\n";
    }
  }
  out << "Player 1 won " << wins[1] << ", player 2 won " << wins[2] << ", no winner " << other
      << "; " << totalPlies << " plies in " << FormatSeconds(totalSeconds) << " s";
  if (totalSeconds > 0.0) {
    out << " (" << static_cast<long>(static_cast<double>(totalPlies) / totalSeconds)
        << " moves per second)";
  }
  out << "\n";
  return 0;
}

// One line per level: its name and the limit that ends its search.
std::string LevelLines() {
  std::string out;
  for (const AiLevel* level : AiLevel::All()) {
    std::string line = "    " + std::to_string(level->Index()) + " " + level->Name();
    line.resize(std::max<std::size_t>(line.size() + 1, 16), ' ');
    if (level->TimeLimit() > 0.0) {
      line += "up to " + ShortSeconds(level->TimeLimit()) + " s a move";
    } else {
      line += std::to_string(level->MaxDepth()) + " plies deep";
    }
    if (level->Randomness() > 0) {
      line += ", skips up to " + std::to_string(level->Randomness()) + "% of the moves it looks ahead at";
    }
    if (level->Index() == kDefaultLevel) line += " (the default)";
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string TowersCliUsage() {
  return "usage: towers [--level N|NAME] [--powers A,B|none|random] [--seed S] [--player 1|2]\n"
         "              [--kind 0|1] [--depth D] [--time SECONDS] [--json] [--self-play N]\n"
         "       towers --list-powers | --help\n"
         "  default: play against the computer (level 3); type 'help' in the game\n"
         "  --level N|NAME: the computer's strength, by number or name:\n" +
         LevelLines() +
         "  --powers A,B: the powers of players 1 and 2 (names as --list-powers prints them);\n"
         "    none: the plain game; random (the default): a drawn pair of about equal strength\n"
         "  --seed S: draws the same powers and makes the computer choose the same way\n"
         "  --player 1|2: which player you are (player 1 moves first)\n"
         "  --kind 0|1: the computer's search engine; both search one ply deeper at a time\n"
         "    until the level's limit. 0 (\"iterative\", the default) makes the deliberate\n"
         "    mistakes of the easy levels; 1 (\"aspiration\") also remembers the positions it\n"
         "    has searched and makes no deliberate mistakes, so levels 0 to 2 play as 3\n"
         "  --depth, --time: the computer's search limits instead of the level's: D plies\n"
         "    deep (1 to " +
         std::to_string(kMaxDepthAlone) + ", or up to " + std::to_string(kMaxDepthTimed) +
         " with a time limit), at most SECONDS a move\n"
         "    (up to " +
         ShortSeconds(kMaxSeconds) +
         ")\n"
         "  --json: one JSON command per input line, one JSON answer per output line\n"
         "  --self-play N: N games of the computer against itself\n"
         "  --list-powers: every power's name and what it does\n";
}

int RunTowersCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  Options options;
  try {
    options = ParseArgs(args);
  } catch (const ArgumentError& e) {
    err << "towers: " << e.message << "\n" << TowersCliUsage();
    return 2;
  }
  rules::GameState::SetVerbose(false);
  try {
    switch (options.mode) {
      case Mode::kHelp:
        out << TowersCliUsage();
        return 0;
      case Mode::kListPowers:
        ListPowers(out);
        return 0;
      case Mode::kJson:
        return RunJson(in, out);
      case Mode::kSelfPlay:
        return RunSelfPlay(options, out);
      case Mode::kPlay: {
        PlaySession session(options, out);
        session.Start();
        std::string line;
        for (classlib::LineRead read; (read = classlib::ReadBoundedLine(in, line, kMaxLineBytes)) != classlib::LineRead::kEnd;) {
          if (read == classlib::LineRead::kTooLong) {
            out << "Error: " << kLineTooLong << ".\n";
            continue;
          }
          try {
            if (!session.Handle(line)) return 0;
          } catch (const std::exception& e) {
            out << "Error: " << e.what() << "\n";
          }
        }
        out << "End of input.\n";
        return 0;
      }
    }
  } catch (const std::exception& e) {
    err << "towers: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace match
