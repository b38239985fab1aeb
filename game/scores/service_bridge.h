#pragma once
// The game's door into the score service client: a component that
// initialises the client, fetches a board's entries into list texts, finds
// one player's value, submits a value or an increment by one, and draws a list text as a table in
// the immediate-mode GUI pass.
//
// Every request it starts reports back to the bridge itself (OnSuccess,
// OnException), through a forwarder that drops answers arriving after the
// component is gone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/scores/remote_service.h"
#include "game/scores/service_errors.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game::scores {

// The bridge's texts.
namespace bridge_texts {
inline constexpr char kDefaultBoard[] = "towers-weekly";
inline constexpr char kFirstBoard[] = "towers-weekly";
inline constexpr char kSecondBoard[] = "towers-all-time";
inline constexpr const char* kQueuedNotice[4] = {"Score service unreachable.", "Your result is kept",
                                                 "and will be sent", "when the service is back."};
inline constexpr char kTopEntryHeading[] = "Leader";
inline constexpr char kBoardLabel[] = "Board: ";
inline constexpr char kPlayerLabel[] = "Player: ";
inline constexpr char kValueLabel[] = "Value: ";
inline constexpr char kListTitle[] = "Leading players";
// The list text: cells end with the cell separator, rows with the row end.
inline constexpr char kCellSeparator[] = "|";
inline constexpr char kRowEnd[] = "\n";
// What the panels split a list text at.
inline constexpr char kPanelRowLiteral[] = "\n";
inline constexpr char kPanelCellLiteral[] = "|";
inline constexpr char kErrorHeading[] = "Scores unavailable";
inline constexpr const char* kLines1401[4] = {"The game could not sign in", "to the score service.",
                                              "Check the date and time", "of this device."};
inline constexpr const char* kLines1500[2] = {"The score service refused", "the request."};
inline constexpr char kLine3013[] = "The score service has no";
inline constexpr char kBoardLead3002[] = "No board named ";
inline constexpr char kBoardLead3013[] = "board named ";
inline constexpr char kBoardSuffix[] = ".";
inline constexpr char kClosingLine[] = "Please try again later.";
inline constexpr char kErrorLogPrefix[] = "Score service error: ";
inline constexpr char kHeaderRank[] = "Rank";
inline constexpr char kWeeklyPanelHeader[] = "This week";
inline constexpr char kWeeklyValueHeader[] = "Wins";
inline constexpr char kAllTimeValueHeader[] = "Total wins";
}  // namespace bridge_texts

class ServiceBridge : public platform::MonoBehaviour, public ServiceCallback {
 public:
  ServiceBridge();
  ServiceBridge(const ServiceBridge&) = delete;

  void Initialize();
  void SubmitValue(const std::optional<std::string>& playerName, std::int32_t value);
  // Asks the service to add one to the player's value on the bridge's board.
  void IncrementValue(const std::optional<std::string>& playerName);
  void FetchEntries();
  // Fetches 56 entries and looks for the player's value (foundValue); the
  // routine it returns ends one frame after an answer has arrived.
  platform::Coroutine FetchEntriesFor(const std::string& playerName);
  platform::IEnumerator WaitForResultRoutine();

  void OnSuccess(const ServiceResponse& response) override;
  void OnException(const ServiceException& error) override;

  // Draw a list text as a table; call from an OnGUI pass.
  void DrawWeeklyBoardPanel(const std::string& listText, int cellCount);
  void DrawAllTimeBoardPanel(const std::string& listText, int cellCount);
  static platform::Ref<platform::Texture2D> MakeTexture(int width, int height, const platform::Color& colour);

  std::optional<std::string> statusText;
  std::optional<std::string> titleText;
  std::optional<std::string> errorText;
  std::optional<std::string> errorDetailText;
  std::optional<std::string> valueText;
  std::optional<std::string> nameText;
  std::optional<std::string> rankText;
  std::int32_t entryCount = 20;
  bool showTopEntry = false;
  bool listPending = false;
  std::string weeklyBoardList;
  std::string allTimeBoardList;
  double foundValue = 0;
  // Configuration of the installation (ServiceCredentials), never built in.
  std::optional<std::string> applicationKey;
  std::optional<std::string> signingSecret;
  std::optional<std::string> boardName = std::string(bridge_texts::kDefaultBoard);
  bool resultReceived = false;
  // The last request failed (its error texts say why).
  bool fetchFailed = false;
  bool valueSubmitted = false;
  std::string targetName;
  std::shared_ptr<RemoteService> service;

  static constexpr std::int32_t kFetchForCount = 56;

 private:
  void DrawPanel(const std::string& listText, int cellCount, float top, const std::string& secondHeader,
                 const std::string& thirdHeader);
  CallbackPtr Forwarder();
};

}  // namespace game::scores
