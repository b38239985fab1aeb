#pragma once
// The records scene's list: the recorded card pairings, four to a page, the
// newest page first. `ListScreen` (on the main camera) fills the rows, pages
// and deletes; `RecordRow` is one row (a prefab per record); and
// `DeleteConfirmOverlay` (a prefab per delete request) asks before a row goes.
//
// Rows live as children of four slot objects: slot s holds the rows of
// records 4 p + s for pages p = 0, 1, 2 ... in order, and a page shows the
// p-th child of every slot. A records file that cannot be read is reported
// on the notice label (clear all starts a new one); nothing is shown as if
// the list were empty.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/panels/record_list.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game {

class SetupEntryList;

namespace record_screens_config {
inline constexpr std::string_view kRowPrefab = "Records/RecordRow";
inline constexpr std::string_view kOverlayPrefab = "Records/DeleteConfirm";
inline constexpr std::string_view kCanvasName = "Canvas";
inline constexpr std::string_view kPageSeparator = " / ";
inline constexpr std::string_view kReloadRoutine = "ReloadRoutine";
inline constexpr std::string_view kCancelRoutine = "CancelRoutine";
inline constexpr std::string_view kConfirmRoutine = "ConfirmRoutine";
inline constexpr std::string_view kDeleteLogPrefix = "Records: deleting record ";
inline constexpr std::string_view kRowLogSeparator = " in ";
// What the player reads when the records file is damaged.
inline constexpr std::string_view kDamagedNotice =
    "The saved records could not be read. Tap \"Clear all\" to start a new list.";
inline constexpr std::string_view kDeleteQuestion = "Delete this record?";
inline constexpr std::string_view kClearQuestion = "Delete every record?";
inline constexpr std::string_view kQuestionName = "Question";
inline constexpr float kFadeSeconds = 0.5f;
inline constexpr float kReloadWaitSeconds = 0.1f;
}  // namespace record_screens_config

class ListScreen : public platform::MonoBehaviour {
 public:
  ListScreen();

  std::array<platform::Ref<platform::GameObject>, 4> slots;
  platform::Ref<platform::Text> pageLabel;
  platform::Ref<platform::Button> nextButton, previousButton;
  // Shows why the list is empty when the file cannot be read (may be absent).
  platform::Ref<platform::Text> noticeLabel;
  int page = 1;
  int lastPage = 1;
  int requestedPage = -1;
  RecordList records;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void NextPage();
  void PreviousPage();
  void BackToMenu();
  void PlayRecordsMode();
  void ClearAll();
  // The clear-all button: asks first, in the delete confirmation overlay.
  void AskClearAll();
  // The record in `slot` of the page shown.
  void DeleteRecord(int slot);
  void FillRows(const RecordList& list);
  void ShowPage(int p);
  platform::IEnumerator ReloadRoutine();

 private:
  // Reads the file into `records` and fills the rows; false when missing or damaged.
  bool Reload();
  void ShowNotice(bool damaged);
  void ShowEmptyList();
};

class RecordRow : public platform::MonoBehaviour {
 public:
  int index = 0;
  platform::Ref<platform::Image> firstImage, secondImage;
  platform::Ref<platform::Slider> scoreSlider;
  platform::Ref<platform::GameObject> marks;
  platform::Ref<platform::Texture2D> markTexture;
  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::Text> firstLabel, secondLabel;
  std::vector<platform::Ref<platform::Sprite>> scoreSprites;
  // The row's delete button (wired to AskDelete while the row is enabled).
  platform::Ref<platform::Button> deleteButton;

  void OnEnable() override;
  void OnDisable() override;
  void Init(int recordIndex, const RecordList& list);
  void Fill(const RecordList& list);
  void AskDelete();
};

class DeleteConfirmOverlay : public platform::MonoBehaviour {
 public:
  DeleteConfirmOverlay();

  int index = -1;
  // Confirming clears the whole list instead of one record.
  bool clearAll = false;
  platform::Ref<ListScreen> listScreen;
  bool closing = false;
  platform::Ref<platform::Button> cancelButton, confirmButton;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetIndex(int slot) { index = slot; }
  void Cancel();
  void Confirm();
  platform::IEnumerator CancelRoutine();
  platform::IEnumerator ConfirmRoutine();
};

}  // namespace game
