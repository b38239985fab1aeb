#pragma once
// The platform game service (achievements, leaderboards, the signed-in
// player), kept locally: progress and scores live in one file in the data
// folder, replaced atomically on every change, and survive a restart.
//
// Result callbacks are not called inside the request: like the network
// service's answers, they arrive later, when the frame loop calls
// Social::Update (at the start of every frame, or when a test calls
// DeliverPending). The stored state changes at once. Engine::Reset signs out
// and forgets the session (pending callbacks are dropped); the store is read
// again on next use. A callback may outlive the object that asked: capture
// Ref handles and test them, not raw pointers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Texture2D;

using SocialCallback = std::function<void(bool)>;

struct IScore {
  std::string leaderboardID;
  std::string userID;
  std::int64_t value = 0;
  int rank = 0;  // 1-based; 0 when unknown
  std::string formattedValue() const { return std::to_string(value); }
};

struct IAchievement {
  std::string id;
  double percentCompleted = 0.0;
  bool completed() const { return percentCompleted >= 100.0; }
};

class ILocalUser {
 public:
  bool authenticated() const;
  const std::string& userName() const;
  const std::string& id() const;
  bool underage() const { return false; }
  // The player's picture: a local player has none (null).
  Ref<Texture2D> image() const { return nullptr; }
  // Signs in (a local service: it succeeds unless sign-in is switched off
  // with Social::SetSignInAvailable); the callback gets the result later.
  void Authenticate(SocialCallback callback);
};

// Keep it in the shared pointer CreateLeaderboard returns: a board dropped
// before its scores arrive gets no callback.
class ILeaderboard : public std::enable_shared_from_this<ILeaderboard> {
 public:
  std::string id;
  // Loads the board's scores; the callback gets false when not signed in.
  void LoadScores(SocialCallback callback);
  bool loading() const { return loading_; }
  const std::vector<IScore>& scores() const { return scores_; }
  // The signed-in player's score on this board (value 0 when none).
  const IScore& localUserScore() const { return localUserScore_; }

 private:
  bool loading_ = false;
  std::vector<IScore> scores_;
  IScore localUserScore_;
};

class Social {
 public:
  static ILocalUser& localUser();
  // Progress in percent (0 to 100); an achievement never goes back. The
  // callback gets false (and nothing is stored) when not signed in or the id
  // is empty.
  static void ReportProgress(const std::string& achievementID, double progress, SocialCallback callback);
  // The newest value reported for the board is kept.
  static void ReportScore(std::int64_t score, const std::string& board, SocialCallback callback);
  static void LoadScores(const std::string& board, std::function<void(std::vector<IScore>)> callback);
  static void LoadAchievements(std::function<void(std::vector<IAchievement>)> callback);
  static std::shared_ptr<ILeaderboard> CreateLeaderboard();
  static void ShowAchievementsUI();
  static void ShowLeaderboardUI();
  // The game service's completion banner (shown when an achievement completes).
  static void ShowDefaultAchievementCompletionBanner(bool show);

  // The frame's step: delivers the answers whose time has come.
  static void Update();
  // Delivers every answer waiting now, whatever its delay or a hold.
  static void DeliverPending();
  // Test seams. Answers arrive `frames` frames after the request (1, the
  // default: at the start of the next frame). While held, no answer arrives
  // and the frames do not count, until released (or DeliverPending). Both
  // go back to their defaults on Reset.
  static void SetAnswerDelayFrames(int frames);
  static void HoldAnswers(bool hold);

  // Set-up and inspection (tests, tools).
  // The file is <folder>/social.txt; without a folder set here, the engine layer's
  // data folder (DataFolder). Reloads from it, dropping pending
  // callbacks and the signed-in state, as a restart would.
  static void UseDataFolder(const std::string& folder);
  static std::string StorePath();
  static void SetSignInAvailable(bool available);
  static void SetLocalPlayer(const std::string& id, const std::string& name);
  static double Progress(const std::string& achievementID);
  static bool HasScore(const std::string& board);
  static std::int64_t Score(const std::string& board);
  static int AchievementsUIShown();
  static int LeaderboardUIShown();
  static bool CompletionBannerEnabled();
  // Achievements whose completion banner was shown, in order.
  static const std::vector<std::string>& BannersShown();
  static std::size_t PendingCallbacks();
  // Signs out, forgets everything in memory and the data folder setting.
  static void Reset();
};

}  // namespace platform
