/*
 * Sends score requests for the board in boardName and turns the answers into texts and fields for
 * the screen. Initialize must run first, since the service objects made for requests use the key
 * and secret it hands over. Answers come back through a forwarder to OnSuccess or OnException,
 * where listPending and showTopEntry decide what a board is used for, and resultReceived and
 * fetchFailed release a waiting coroutine. OnSuccess writes the list texts with the same
 * separators at which DrawPanel splits them, so the two must change together.
 */
#include "game/scores/service_bridge.h"

#include <vector>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "game/scores/score_board_result.h"
#include "game/scores/service_api.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/ui/imgui.h"

namespace game::scores {

namespace {

namespace t = bridge_texts;
constexpr char kBreak[] = "\n";

std::string Decimal(double value) { return classlib::FormatGeneral(value); }

// Hands the client's answers to the bridge while it exists.
class BridgeForwarder : public ServiceCallback {
 public:
  explicit BridgeForwarder(platform::Ref<ServiceBridge> bridge) : bridge_(std::move(bridge)) {}
  void OnSuccess(const ServiceResponse& response) override {
    // The reference is tested when the answer arrives, not when the request starts, because the
    // component may be destroyed in between.
    if (bridge_ != nullptr) bridge_->OnSuccess(response);
  }
  void OnException(const ServiceException& error) override {
    if (bridge_ != nullptr) bridge_->OnException(error);
  }

 private:
  platform::Ref<ServiceBridge> bridge_;
};

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == at) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece is added even when empty, so the result has at least one element and a text
  // ending in the separator yields a trailing empty piece. For example, "1|Ann|7\n" split at the
  // newline gives "1|Ann|7" and "".
  pieces.push_back(piece);
  return pieces;
}

}  // namespace

// The credentials go into public fields that are not used until Initialize, so a caller can
// replace them before that.
ServiceBridge::ServiceBridge() {
  const ServiceCredentials credentials = ServiceCredentials::Load();
  applicationKey = credentials.applicationKey;
  signingSecret = credentials.signingSecret;
}

CallbackPtr ServiceBridge::Forwarder() { return std::make_shared<BridgeForwarder>(platform::Ref<ServiceBridge>(this)); }

void ServiceBridge::Initialize() {
  ServiceApi::Initialize(applicationKey, signingSecret);
  // With the queue on, a request may be answered by a SubstituteResult, which OnSuccess shows as
  // the queued notice. The limit of 20 replaces the default of 100.
  ServiceApi::SetOptions(true, 20);
  ServiceLog::SetEnabled(false);
}

void ServiceBridge::SubmitValue(const std::optional<std::string>& playerName, std::int32_t value) {
  service = ServiceApi::CreateRemoteService();
  // Each 32-bit integer has an exact double, so the conversion loses nothing.
  service->SubmitValue(boardName, playerName, static_cast<double>(value), Forwarder());
}

void ServiceBridge::IncrementValue(const std::optional<std::string>& playerName) {
  service = ServiceApi::CreateRemoteService();
  service->IncrementValue(boardName, playerName, Forwarder());
}

void ServiceBridge::FetchEntries() {
  service = ServiceApi::CreateRemoteService();
  // Set before the request goes out, so that even an answer delivered during the call is taken as
  // a list.
  listPending = true;
  service->FetchEntries(boardName, entryCount, Forwarder());
}

platform::Coroutine ServiceBridge::FetchEntriesFor(const std::string& playerName) {
  service = ServiceApi::CreateRemoteService();
  listPending = true;
  // Both flags may still be set from an earlier request, and the waiting routine would then end at
  // once.
  resultReceived = false;
  fetchFailed = false;
  // Remains 0 when the answer has no entry with the wanted name.
  foundValue = 0;
  targetName = playerName;
  service->FetchEntries(boardName, kFetchForCount, Forwarder());
  return StartCoroutine(WaitForResultRoutine());
}

// Ends once the answer has come or the request has failed (the request
// runner times a request out, so one of the two comes).
platform::IEnumerator ServiceBridge::WaitForResultRoutine() {
  while (!resultReceived && !fetchFailed) co_yield nullptr;
  co_yield 0;
}

void ServiceBridge::OnSuccess(const ServiceResponse& response) {
  // Set before any return or throw below, so a waiting routine ends even when the answer is empty,
  // queued or of the wrong kind.
  resultReceived = true;
  if (!response.has_value()) return;
  // The pointer form of any_cast gives null for another type instead of throwing. It matches the
  // stored type exactly, so a record must be held as a pointer to ServiceResult, not to a derived
  // class.
  const auto* record = std::any_cast<std::shared_ptr<ServiceResult>>(&response);
  if (record && dynamic_cast<const SubstituteResult*>(record->get())) {
    statusText = std::string(t::kQueuedNotice[0]) + kBreak + t::kQueuedNotice[1] + kBreak + t::kQueuedNotice[2] +
                 kBreak + t::kQueuedNotice[3];
    // Leaves listPending and showTopEntry as they are, so a later board answer can still serve
    // them.
    return;
  }
  const auto* board = record ? dynamic_cast<const ScoreBoardResult*>(record->get()) : nullptr;
  // Texts, parsed nodes, lists of records and null record pointers all end here, since none of
  // them yields a board.
  if (!board) throw classlib::InvalidCastError("The score bridge received an answer that is not a score board.");

  if (showTopEntry) {
    // The request for the leader is used up by one board, even an empty one.
    showTopEntry = false;
    titleText = std::string();
    if (!board->entries.empty()) {
      // The first entry counts as the leader, so this relies on the order of the answer.
      const ScoreEntry& top = *board->entries.front();
      statusText = std::string(t::kTopEntryHeading) + kBreak + t::kQueuedNotice[1] + kBreak + t::kBoardLabel +
                   board->name.value_or("") + kBreak + t::kPlayerLabel + top.playerName.value_or("") + kBreak +
                   t::kValueLabel + Decimal(top.value);
    }
  }
  if (!listPending) return;
  listPending = false;
  statusText = std::string();
  // An empty board leaves titleText and both list texts as they were.
  if (board->entries.empty()) return;

  titleText = std::string(t::kListTitle);
  // The list is chosen by boardName at the time of the answer, not by the name inside it, so
  // boardName should not change while a request is running. An absent or different name fills
  // neither list, but the loop below still runs.
  const bool first = boardName == std::string(t::kFirstBoard);
  const bool second = !first && boardName == std::string(t::kSecondBoard);
  if (first) weeklyBoardList.clear();
  if (second) allTimeBoardList.clear();
  int position = 1;
  for (const auto& entry : board->entries) {
    nameText = entry->playerName.value_or("");
    // The rank is the place in the answer, counted from 1, so equal values get different ranks.
    rankText = std::to_string(position++);
    valueText = Decimal(entry->value);
    // Ann in first place with 7 becomes "1|Ann|7" and a row end, which the panel reads back as
    // three cells.
    const std::string row = *rankText + t::kCellSeparator + *nameText + t::kCellSeparator + *valueText + t::kRowEnd;
    if (first) weeklyBoardList += row;
    if (second) allTimeBoardList += row;
    // An entry without a name never matches, not even an empty targetName. If a name occurs twice,
    // the later entry wins.
    if (entry->playerName && *entry->playerName == targetName) foundValue = entry->value;
  }
}

void ServiceBridge::OnException(const ServiceException& error) {
  // Any failed request sets this, including a submission.
  fetchFailed = true;
  const std::string board = boardName.value_or("");
  // The listed codes write errorDetailText and the rest write errorText; the field not chosen
  // keeps its earlier text.
  switch (error.GetErrorCode()) {
    case 1401:
      errorDetailText = std::string(t::kErrorHeading) + kBreak + t::kLines1401[0] + kBreak + t::kLines1401[1] +
                        kBreak + t::kLines1401[2] + kBreak + t::kLines1401[3];
      break;
    case 1500:
      errorDetailText = std::string(t::kErrorHeading) + kBreak + t::kLines1500[0] + kBreak + t::kLines1500[1];
      break;
    case 3002:
      errorDetailText = std::string(t::kErrorHeading) + kBreak + t::kBoardLead3002 + board + t::kBoardSuffix +
                        kBreak + t::kClosingLine;
      break;
    case 3013:
      errorDetailText = std::string(t::kErrorHeading) + kBreak + t::kLine3013 + kBreak + t::kBoardLead3013 + board +
                        t::kBoardSuffix + kBreak + t::kClosingLine;
      break;
    default:
      // The exception's message only: the player sees no program detail.
      errorText = std::string(t::kErrorHeading) + error.message();
      break;
  }
  // Goes straight to the engine's log, so switching ServiceLog off does not silence it.
  platform::Debug::Log(std::string(t::kErrorLogPrefix) + error.message());
}

platform::Ref<platform::Texture2D> ServiceBridge::MakeTexture(int width, int height, const platform::Color& colour) {
  // The sizes are widened before they are multiplied, so the product cannot overflow int. Neither
  // may be negative, as the cast would turn it into a huge count.
  std::vector<platform::Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
  platform::Ref<platform::Texture2D> texture = platform::Texture2D::New(width, height);
  texture->SetPixels(pixels);
  texture->Apply();
  return texture;
}

void ServiceBridge::DrawWeeklyBoardPanel(const std::string& listText, int cellCount) {
  const float h = static_cast<float>(platform::Screen::height());
  // The panel takes the middle third of the screen: 300 to 600 at a height of 900.
  DrawPanel(listText, cellCount, h / 3, t::kWeeklyPanelHeader, t::kWeeklyValueHeader);
}

void ServiceBridge::DrawAllTimeBoardPanel(const std::string& listText, int cellCount) {
  const float h = static_cast<float>(platform::Screen::height());
  DrawPanel(listText, cellCount, 3 * h * 0.25f, t::kSecondBoard, t::kAllTimeValueHeader);
}

void ServiceBridge::DrawPanel(const std::string& listText, int cellCount, float top, const std::string& secondHeader,
                              const std::string& thirdHeader) {
  using platform::GUILayout;
  platform::GUIStyle cell, side, header;
  cell.normal.background = MakeTexture(600, 1, {0, 1, 0, 0.7f});
  cell.normal.textColor = platform::Color::red();
  side.normal.background = MakeTexture(600, 1, {0, 0, 0, 0});
  side.normal.textColor = platform::Color::white();
  header.normal.background = MakeTexture(600, 1, {0, 1, 0, 0.9f});
  header.normal.textColor = platform::Color::red();

  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  GUILayout::BeginArea({0, top, w, h / 3});
  // The two extra columns are the blank margins left and right. With three cells and a width of
  // 1000, each column is 200 wide. The header has three fixed headings, so it matches the rows
  // when cellCount is 3.
  const float cw = w / static_cast<float>(cellCount + 2);
  GUILayout::BeginHorizontal(side);
  GUILayout::Label("", side, {GUILayout::Width(cw)});
  GUILayout::Label(t::kHeaderRank, header, {GUILayout::Width(cw)});
  GUILayout::Label(secondHeader, header, {GUILayout::Width(cw)});
  GUILayout::Label(thirdHeader, header, {GUILayout::Width(cw)});
  GUILayout::Label("", side, {GUILayout::Width(cw)});
  GUILayout::EndHorizontal();
  // Only the first character of the literal is used, so a longer separator would need a different
  // split.
  for (const std::string& row : Split(listText, t::kPanelRowLiteral[0])) {
    const std::vector<std::string> cells = Split(row, t::kPanelCellLiteral[0]);
    // Skips short rows, such as the empty piece after the last row end, and so keeps cells[c] in
    // range. It stands before BeginHorizontal, so a skipped row leaves no group open.
    if (cellCount <= 0 || static_cast<int>(cells.size()) < cellCount) continue;
    GUILayout::BeginHorizontal(side);
    GUILayout::Label("", side, {GUILayout::Width(cw)});
    for (int c = 0; c < cellCount; ++c) GUILayout::Label(cells[c], cell, {GUILayout::Width(cw)});
    GUILayout::Label("", side, {GUILayout::Width(cw)});
    GUILayout::EndHorizontal();
  }
  GUILayout::EndArea();
}

}  // namespace game::scores
