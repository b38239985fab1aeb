#include "tools/cli/towers_cli.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "classlib/errors.h"
#include "classlib/system_random.h"
#include "classlib/text.h"
#include "match/commands.h"
#include "match/game_match.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "classlib/number_formats.h"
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

enum class Mode { kPlay, kJson, kSelfPlay };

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

int ParseInt(const std::string& text, const std::string& option) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw ArgumentError{option + " needs a whole number, not '" + text + "'"};
}

std::vector<std::string> ParsePowers(const std::string& text) {
  std::vector<std::string> names;
  for (const std::string& piece : classlib::Split(text, ",")) {
    const std::string name = classlib::Trim(piece);
    if (rules::PowerDefinition::FromName(classlib::ToUpperInvariant(name)) == nullptr) {
      throw ArgumentError{"unknown power '" + name + "'"};
    }
    names.push_back(name);
  }
  if (names.size() > 2) throw ArgumentError{"--powers takes at most two names"};
  return names;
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
      if (v.empty() || end != v.c_str() + v.size() || !(t > 0.0) || t > 3600.0) {
        throw ArgumentError{"--time needs seconds between 0 and 3600, not '" + v + "'"};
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
    } else if (a == "--help" || a == "-h") {
      throw ArgumentError{""};
    } else {
      throw ArgumentError{"unknown option '" + a + "'"};
    }
  }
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

// Seeds the computer's engine and applies the limits given on the command
// line. The match keeps its level, so a saved match names it.
void ConfigureAgent(GameMatch& match, const Options& o, int round) {
  MatchAgent* agent = match.Agent();
  if (agent == nullptr || (!o.seed && !o.depth && !o.time)) return;
  classlib::JsonObject settings = agent->DefaultSettings();
  settings.Set(AgentSettingKeys::kMaxDepth, classlib::JsonItem(o.depth.value_or(match.MaxDepth())));
  settings.Set(AgentSettingKeys::kTimeLimit, classlib::JsonItem(o.time.value_or(match.AgentTime())));
  settings.Set(classlib::TextConstants::kRandomnessKey, classlib::JsonItem(match.Randomness()));
  if (o.seed) settings.Set(SearchAgent::kSeedKey, classlib::JsonItem(*o.seed + round));
  agent->ApplySettings(settings);
}

std::string ResultText(const GameSnapshot& s) {
  if (s.Winner > 0) return "Player " + std::to_string(s.Winner) + " wins";
  if (s.Winner == rules::GameBase::kPlyLimitReached) return "No winner: the ply limit was reached";
  return "No winner (result " + std::to_string(s.Winner) + ")";
}

std::string FormatSeconds(double seconds) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  s << seconds;
  return s.str();
}

// --- the board -------------------------------------------------------------------

void DrawBoard(const GameSnapshot& s, std::ostream& out) {
  const int width = s.Width();
  const int height = s.Height();
  out << "   ";
  for (int x = 0; x < width; ++x) out << "  " << s.CellAt(x, 0).Name.substr(0, 1);
  out << "\n";
  for (int y = height - 1; y >= 0; --y) {
    const std::string row = s.CellAt(0, y).Name.substr(1);
    out << (row.size() < 2 ? " " : "") << row << " ";
    for (int x = 0; x < width; ++x) {
      const CellView& c = s.CellAt(x, y);
      const int blocks = c.Domed ? c.Height - 4 : c.Height;
      char mark = ' ';
      if (c.Domed) mark = '^';
      else if (c.WorkerOwner > 0) mark = static_cast<char>('A' + c.WorkerOwner - 1);
      out << " " << (blocks == 0 ? '.' : static_cast<char>('0' + blocks)) << mark;
    }
    out << "\n";
  }
  out << "   .: ground, 1-3: blocks, ^: dome, A/B: a worker of player 1/2\n";
}

// --- the interactive game ----------------------------------------------------------

class PlaySession {
 public:
  PlaySession(const Options& o, std::ostream& out) : options_(o), out_(out) {}

  void Start() {
    const std::vector<std::string> powers = ChoosePowers(options_, 0);
    match_.NewGame(&AgentKind::Of(options_.kind), &AiLevel::Level(options_.level), -1, 0,
                   PowerAt(powers, 0), PowerAt(powers, 1), -1.0, -1.0);
    ConfigureAgent(match_, options_, 0);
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
    } else {
      PlayerMove(line);
    }
    return true;
  }

 private:
  GameSnapshot Snapshot() { return match_.GetSnapshot(); }
  bool Over() { return Snapshot().Winner != 0; }
  int ToMove() { return Snapshot().CurrentPlayer; }

  void ShowPowers() {
    const GameSnapshot s = Snapshot();
    for (std::size_t p = 1; p < s.PowerNames->size(); ++p) {
      const auto& name = (*s.PowerNames)[p];
      out_ << "Player " << p << " power: " << name.value_or("none");
      const auto& text = (*s.PowerTexts)[p];
      if (text && !text->empty()) out_ << " - " << *text;
      out_ << "\n";
    }
  }

  void Show() {
    const GameSnapshot s = Snapshot();
    DrawBoard(s, out_);
    if (s.Winner != 0) {
      out_ << "Game over: " << ResultText(s) << ". (undo, load, save or quit)\n";
      return;
    }
    out_ << "Turn " << s.TurnCount << ", player " << s.CurrentPlayer << " to move: " << s.StatusText
         << "\n";
    if (s.CurrentPlayer == options_.human) ShowMoves();
  }

  void ShowMoves() {
    const std::vector<LegalMoveText> moves = match_.GetLegalMoveTexts();
    out_ << "Legal moves (" << moves.size() << "):";
    for (const LegalMoveText& m : moves) out_ << " " << m.Text;
    out_ << "\n";
  }

  void Help() {
    out_ << "Type a legal move text, or: moves, board, undo, redo, hint, save FILE, load FILE, "
            "help, quit.\n";
  }

  // The computer plays until it is the person's turn or the game is over.
  void ComputerTurns() {
    while (!Over() && ToMove() != options_.human) {
      const int player = ToMove();
      std::optional<std::string> move = match_.RequestAgentMove();
      if (!move || !match_.IsLegal(*move)) {
        // Never play an illegal text: fall back to the first legal move.
        const auto legal = match_.GetLegalMoveTexts();
        if (legal.empty()) {
          out_ << "The computer has no move.\n";
          return;
        }
        move = legal.front().Text;
      }
      match_.PlayMove(*move);
      out_ << "Computer (player " << player << ") plays " << *move << "\n";
    }
  }

  void PlayerMove(const std::string& line) {
    if (Over()) {
      out_ << "The game is over; undo, load, save or quit.\n";
      return;
    }
    if (!match_.IsLegal(line)) {
      if (LooksLikeMove(line)) {
        out_ << "'" << line << "' is not a legal move here. ";
        ShowMoves();
      } else {
        out_ << "Unknown command '" << line << "'. ";
        Help();
      }
      return;
    }
    match_.PlayMove(line);
    ComputerTurns();
    Show();
  }

  static bool LooksLikeMove(const std::string& line) {
    if (line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1]))) {
      return true;
    }
    return line.find(':') != std::string::npos || line.find("->") != std::string::npos;
  }

  // The player who made the last ply (0 with an empty history).
  int LastMover() {
    if (match_.GetHistoryCopy().empty()) return 0;
    const int mover = match_.Undo().CurrentPlayer;
    match_.Redo();
    return mover;
  }

  // Takes back plies until the person's last turn is undone.
  void UndoTurnOfPlayer() {
    if (match_.GetHistoryCopy().empty()) {
      out_ << "Nothing to undo.\n";
      return;
    }
    bool undonePerson = false;
    int undone = 0;
    while (!match_.GetHistoryCopy().empty()) {
      const int mover = match_.Undo().CurrentPlayer;
      ++undone;
      if (mover == options_.human) undonePerson = true;
      if (undonePerson && LastMover() != options_.human) break;
    }
    out_ << "Undid " << undone << " move" << (undone == 1 ? "" : "s") << ".\n";
    ComputerTurns();
    Show();
  }

  // Plays the taken-back plies again up to the person's next turn.
  void RedoTurnOfPlayer() {
    if (match_.RedoList().empty()) {
      out_ << "Nothing to redo.\n";
      return;
    }
    int redone = 0;
    try {
      do {
        match_.Redo();
        ++redone;
      } while (!match_.RedoList().empty() && !Over() && ToMove() != options_.human);
    } catch (const classlib::NotSupportedError&) {
      out_ << "The rest of the redo list no longer fits the position.\n";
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
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << match_.ToJson() << "\n";
    file.close();
    if (!file) {
      out_ << "Cannot write '" << path << "'.\n";
      return;
    }
    out_ << "Saved the match to '" << path << "'.\n";
  }

  void Load(const std::string& path) {
    if (path.empty()) {
      out_ << "Load needs a file name: load FILE\n";
      return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      out_ << "Cannot read '" << path << "'; the match goes on unchanged.\n";
      return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
      match_.FromJson(text.str());
    } catch (const std::exception& e) {
      out_ << "'" << path << "' is not a saved match (" << FirstLine(e.what())
           << "); the match goes on unchanged.\n";
      return;
    }
    ConfigureAgent(match_, options_, 0);
    out_ << "Loaded '" << path << "' (" << match_.GetHistoryCopy().size() << " moves).\n";
    ShowPowers();
    ComputerTurns();
    Show();
  }

  static std::string FirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    std::string line = end == std::string::npos ? text : text.substr(0, end);
    if (line.size() > 160) line = line.substr(0, 160) + "...";
    return line;
  }

  Options options_;
  std::ostream& out_;
  GameMatch match_;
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
  while (std::getline(in, line)) {
    if (classlib::Trim(line).empty()) continue;
    std::string reply;
    try {
      reply = AnswerLine(facade.Execute(line));
    } catch (const std::exception& e) {
      reply = ErrorLine(e.what());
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
    ConfigureAgent(match, o, g);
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

}  // namespace

std::string TowersCliUsage() {
  return "usage: towers [--level N|NAME] [--powers A,B|none|random] [--seed S] [--player 1|2]\n"
         "              [--kind 0|1] [--depth D] [--time SECONDS] [--json] [--self-play N]\n"
         "  default: play against the computer (level 3); type 'help' in the game\n"
         "  --json: one JSON command per input line, one JSON answer per output line\n"
         "  --self-play N: N games of the computer against itself\n"
         "  --depth, --time: the computer's search limits instead of the level's\n";
}

int RunTowersCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  Options options;
  try {
    options = ParseArgs(args);
  } catch (const ArgumentError& e) {
    if (!e.message.empty()) err << "towers: " << e.message << "\n";
    err << TowersCliUsage();
    return e.message.empty() ? 0 : 2;
  }
  rules::GameState::SetVerbose(false);
  try {
    switch (options.mode) {
      case Mode::kJson:
        return RunJson(in, out);
      case Mode::kSelfPlay:
        return RunSelfPlay(options, out);
      case Mode::kPlay: {
        PlaySession session(options, out);
        session.Start();
        std::string line;
        while (std::getline(in, line)) {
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
