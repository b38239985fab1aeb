/*
 * Plays a game service on the local machine: sign-in, achievements and scores live in one state
 * per device and are saved to social.txt. Calls change the state at once, but their answers are
 * queued and delivered by Update, which is hooked to the Input phase of a frame. S() fetches the
 * state and adds the hooks once; Loaded() also reads the store first, so whatever needs saved data
 * goes through it. Switching the data folder or resetting ends the session and drops the answers
 * still waiting.
 */
#include "platform/services/social.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/services/file_util.h"

namespace platform {

namespace {

// The initial values here are also what Social::Reset returns to, since it assigns a fresh object.
struct SocialState {
  std::string folder;
  bool loaded = false;
  bool authenticated = false;
  bool signInAvailable = true;
  std::string userId = "local-player";
  std::string userName = "Player";
  std::map<std::string, double> achievements;
  std::map<std::string, std::int64_t> scores;
  // Answers waiting, each with the frames left until it arrives.
  struct Pending {
    int framesLeft;
    std::function<void()> run;
  };
  std::vector<Pending> pending;
  int answerDelay = 1;
  bool answersHeld = false;
  bool bannerEnabled = false;
  // Nothing is drawn: banners and the two UI counters below only record what was asked for, so
  // that it can be queried.
  std::vector<std::string> banners;
  int achievementsUI = 0;
  int leaderboardUI = 0;
  ILocalUser user;

  // A folder set by UseDataFolder wins over the default. An empty result means there is no place
  // to keep the store, and then Load and Save do nothing with files.
  std::string Path() const {
    const std::string base = folder.empty() ? DataFolder::path() : folder;
    if (base.empty()) return {};
    return (std::filesystem::path(base) / "social.txt").string();
  }

  // Texts are stored with tabs, newlines and backslashes escaped.
  void Load() {
    if (loaded) return;
    // Set before reading, so a missing file is looked for once and not on every call.
    // UseDataFolder clears it to force another read.
    loaded = true;
    achievements.clear();
    scores.clear();
    const std::string path = Path();
    if (path.empty()) return;
    auto text = ReadFileIfExists(path);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    int number = 0;
    bool broken = false;
    while (std::getline(in, line)) {
      // Blank and comment lines are counted too, so the number in a warning is the real line in
      // the file.
      ++number;
      if (line.empty() || line[0] == '#') continue;
      const std::vector<std::string> f = SplitFields(line);
      try {
        if (f.size() == 3 && f[0] == "achievement" && !f[1].empty()) {
          std::size_t used = 0;
          const double p = std::stod(f[2], &used);
          // std::stod stops at the first character it cannot use: "50abc" gives 50 with used at 2,
          // and the length check refuses it. The negated range test also refuses NaN, for which
          // every comparison is false.
          if (used != f[2].size() || !(p >= 0.0 && p <= 100.0)) throw std::invalid_argument("range");
          achievements[f[1]] = p;
          continue;
        }
        if (f.size() == 3 && f[0] == "score" && !f[1].empty()) {
          std::size_t used = 0;
          const long long v = std::stoll(f[2], &used);
          if (used != f[2].size()) throw std::invalid_argument("tail");
          // When a board appears twice, the later line wins.
          scores[f[1]] = v;
          continue;
        }
      } catch (const std::logic_error&) {
      }
      // Reached by unknown kinds, wrong field counts and empty names, and by numbers that failed:
      // the exceptions of std::stod and std::stoll are both logic errors.
      broken = true;
      classlib::Log::Warning("game service store " + path + ": line " + std::to_string(number) + " ignored");
    }
    if (broken) {
      // Keep the damaged file for inspection; the next save writes what was read.
      std::error_code ec;
      // With ec a failed copy does not throw, so loading goes on without it. A copy from an
      // earlier load is overwritten.
      std::filesystem::copy_file(path, path + ".damaged", std::filesystem::copy_options::overwrite_existing, ec);
    }
  }

  void Save() {
    if (Path().empty()) return;
    std::ostringstream out;
    out << "# game service store v1\n";
    for (const auto& [id, p] : achievements) {
      std::ostringstream num;
      // 17 significant digits are enough to read back the same double: 0.1 is written as
      // 0.10000000000000001.
      num.precision(17);
      num << p;
      out << "achievement\t" << EscapeField(id) << '\t' << num.str() << '\n';
    }
    for (const auto& [board, v] : scores) out << "score\t" << EscapeField(board) << '\t' << v << '\n';
    // A failed save is only logged. The values stay in memory, and the caller still gets a
    // successful answer.
    try {
      WriteFileAtomic(Path(), out.str());
    } catch (const std::exception& e) {
      classlib::Log::Error(std::string("game service store not saved: ") + e.what());
    }
  }

  // The delay is taken now, so a later SetAnswerDelayFrames does not change answers already
  // queued.
  void Later(std::function<void()> f) { pending.push_back({answerDelay, std::move(f)}); }
};

// Once per device.
struct SocialHooked {
  // Kept apart from SocialState because Reset replaces that whole object; a flag in there would be
  // cleared, and the next call would add the hooks again.
  bool hooked = false;
};

SocialState& S() {
  SocialState& state = Device::Current().State<SocialState>();
  bool& hooked = Device::Current().State<SocialHooked>().hooked;
  if (!hooked) {
    hooked = true;
    // Answers arrive at the start of a frame; a reset forgets the session and
    // reads the (new) data folder again on next use.
    Engine::AddHook(FramePhase::Input, [] { Social::Update(); });
    Engine::AddHook(FramePhase::Reset, [] { Social::Reset(); });
  }
  return state;
}

SocialState& Loaded() {
  SocialState& s = S();
  s.Load();
  return s;
}

void Answer(SocialCallback callback, bool result) {
  // The result is fixed at the time of the call, not at delivery. Without a callback nothing is
  // queued.
  if (callback) S().Later([callback = std::move(callback), result] { callback(result); });
}

}  // namespace

// These three read the current device's state and not the object, so they follow SetLocalPlayer
// and Reset.
bool ILocalUser::authenticated() const { return S().authenticated; }
const std::string& ILocalUser::userName() const { return S().userName; }
const std::string& ILocalUser::id() const { return S().userId; }

void ILocalUser::Authenticate(SocialCallback callback) {
  SocialState& s = Loaded();
  // When sign-in is unavailable the answer is false, but a session that is already open stays
  // open.
  if (s.signInAvailable) s.authenticated = true;
  Answer(std::move(callback), s.signInAvailable);
}

void ILeaderboard::LoadScores(SocialCallback callback) {
  SocialState& s = Loaded();
  loading_ = true;
  // The answer is read when it is delivered, as a network reply would be. A
  // board owned by a shared pointer may be dropped before that.
  std::weak_ptr<ILeaderboard> weak = weak_from_this();
  // A board with no shared owner has an expired weak pointer from the start. This flag tells it
  // apart from a board that was destroyed while waiting; an unshared board must be kept alive by
  // its caller until the answer.
  const bool shared = !weak.expired();
  s.Later([this, weak, shared, callback = std::move(callback)] {
    // Holds the board until the callback is done, even if the callback lets go of the last other
    // reference.
    std::shared_ptr<ILeaderboard> keep = weak.lock();
    if (shared && !keep) return;
    SocialState& st = S();
    loading_ = false;
    scores_.clear();
    // Starts with value 0 and rank 0, which remain when the load fails or the player has no score.
    localUserScore_ = IScore{id, st.userId, 0, 0};
    // Being signed in and having an id is enough: a board without a stored score answers true with
    // an empty list.
    const bool ok = st.authenticated && !id.empty();
    if (ok) {
      auto it = st.scores.find(id);
      if (it != st.scores.end()) {
        localUserScore_.value = it->second;
        localUserScore_.rank = 1;
        scores_.push_back(localUserScore_);
      }
    }
    if (callback) callback(ok);
  });
}

ILocalUser& Social::localUser() { return Loaded().user; }

void Social::ReportProgress(const std::string& achievementID, double progress, SocialCallback callback) {
  SocialState& s = Loaded();
  // The last test is true only for NaN, which would slip through the clamp and end up in the
  // store.
  if (!s.authenticated || achievementID.empty() || progress != progress) {
    Answer(std::move(callback), false);
    return;
  }
  const double clamped = std::clamp(progress, 0.0, 100.0);
  double& stored = s.achievements[achievementID];
  // Must be worked out before stored changes. With 60 stored, a report of 120 is clamped to 100
  // and completes; a second report of 100 finds 100 stored and adds no banner.
  const bool completesNow = stored < 100.0 && clamped >= 100.0;
  // Progress never goes down: reporting 40 after 60 keeps 60.
  stored = std::max(stored, clamped);
  s.Save();
  if (completesNow && s.bannerEnabled) s.banners.push_back(achievementID);
  Answer(std::move(callback), true);
}

void Social::ReportScore(std::int64_t score, const std::string& board, SocialCallback callback) {
  SocialState& s = Loaded();
  if (!s.authenticated || board.empty()) {
    Answer(std::move(callback), false);
    return;
  }
  // Unlike progress, the newest score replaces the old one even when it is lower.
  s.scores[board] = score;
  s.Save();
  Answer(std::move(callback), true);
}

void Social::LoadScores(const std::string& board, std::function<void(std::vector<IScore>)> callback) {
  SocialState& s = Loaded();
  // The board name is captured by value because the caller's string may be gone at delivery.
  // Session and score are read then, so a report made in between is included.
  s.Later([board, callback = std::move(callback)] {
    SocialState& st = S();
    std::vector<IScore> out;
    if (st.authenticated) {
      auto it = st.scores.find(board);
      if (it != st.scores.end()) out.push_back(IScore{board, st.userId, it->second, 1});
    }
    if (callback) callback(std::move(out));
  });
}

void Social::LoadAchievements(std::function<void(std::vector<IAchievement>)> callback) {
  SocialState& s = Loaded();
  s.Later([callback = std::move(callback)] {
    SocialState& st = S();
    std::vector<IAchievement> out;
    // Without a session the callback still runs, with an empty list.
    if (st.authenticated) {
      for (const auto& [id, p] : st.achievements) out.push_back(IAchievement{id, p});
    }
    if (callback) callback(std::move(out));
  });
}

std::shared_ptr<ILeaderboard> Social::CreateLeaderboard() { return std::make_shared<ILeaderboard>(); }

void Social::ShowAchievementsUI() { ++Loaded().achievementsUI; }
void Social::ShowLeaderboardUI() { ++Loaded().leaderboardUI; }
void Social::ShowDefaultAchievementCompletionBanner(bool show) { S().bannerEnabled = show; }

namespace {

// One failing callback must not swallow the answers after it.
void Deliver(std::vector<std::function<void()>>& now) {
  for (auto& f : now) {
    try {
      f();
    } catch (const std::exception& e) {
      classlib::Log::Error("A game service callback threw: " + classlib::ErrorText(e));
    } catch (...) {
      classlib::Log::Error("A game service callback threw: unknown exception");
    }
  }
}

}  // namespace

void Social::Update() {
  SocialState& s = S();
  // While answers are held the countdown stops as well, so the remaining delay starts again where
  // it was.
  if (s.answersHeld) return;
  // Callbacks may ask for more; those wait for a later frame.
  std::vector<std::function<void()>> now;
  // The queue is split and swapped before any callback runs, because callbacks may add to
  // s.pending. An answer with a delay of 3 counts 2, 1, 0 and runs in the third Update.
  std::vector<SocialState::Pending> later;
  for (auto& p : s.pending) {
    if (--p.framesLeft <= 0) now.push_back(std::move(p.run));
    else later.push_back(std::move(p));
  }
  s.pending.swap(later);
  Deliver(now);
}

// Ignores both the remaining delay and the hold. Requests made by the callbacks land in the
// emptied queue and wait for their own turn.
void Social::DeliverPending() {
  SocialState& s = S();
  std::vector<std::function<void()>> now;
  for (auto& p : s.pending) now.push_back(std::move(p.run));
  s.pending.clear();
  Deliver(now);
}

// At least 1, so an answer waits for an Update and does not arrive inside the call that asked for
// it.
void Social::SetAnswerDelayFrames(int frames) { S().answerDelay = std::clamp(frames, 1, 1000000); }
void Social::HoldAnswers(bool hold) { S().answersHeld = hold; }

void Social::UseDataFolder(const std::string& folder) {
  SocialState& s = S();
  s.folder = folder;
  // Cleared before Load, which would otherwise return at once and keep the old folder's data.
  // Queued answers are dropped without being run.
  s.loaded = false;
  s.authenticated = false;
  s.pending.clear();
  s.Load();
}

std::string Social::StorePath() { return S().Path(); }
void Social::SetSignInAvailable(bool available) { S().signInAvailable = available; }

void Social::SetLocalPlayer(const std::string& id, const std::string& name) {
  // Stored scores and achievements carry no player id, so they stay as they are and count for the
  // new player.
  S().userId = id;
  S().userName = name;
}

double Social::Progress(const std::string& achievementID) {
  SocialState& s = Loaded();
  auto it = s.achievements.find(achievementID);
  return it == s.achievements.end() ? 0.0 : it->second;
}

bool Social::HasScore(const std::string& board) { return Loaded().scores.count(board) != 0; }

std::int64_t Social::Score(const std::string& board) {
  SocialState& s = Loaded();
  auto it = s.scores.find(board);
  // An unknown board also gives 0; HasScore tells that apart from a stored score of 0.
  return it == s.scores.end() ? 0 : it->second;
}

int Social::AchievementsUIShown() { return S().achievementsUI; }
int Social::LeaderboardUIShown() { return S().leaderboardUI; }
bool Social::CompletionBannerEnabled() { return S().bannerEnabled; }
const std::vector<std::string>& Social::BannersShown() { return S().banners; }
std::size_t Social::PendingCallbacks() { return S().pending.size(); }

void Social::Reset() {
  SocialState& s = S();
  s.pending.clear();
  // Also forgets the folder override and clears loaded, while the file stays, so the next use
  // through Loaded() reads the store again from the default folder.
  s = SocialState{};
}

}  // namespace platform
