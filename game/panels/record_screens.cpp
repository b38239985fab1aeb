/*
 * Shows the stored records four to a page and lets the player page through them, delete one or
 * clear them all. The list screen reads the file and spreads rows over four fixed slots; a row's
 * page is its child position within its slot, so paging only changes which child is visible. A row
 * or the clear button opens a confirmation overlay, which finds the list screen on the main camera
 * and calls it back when confirmed. After a deletion the rows are thrown away and rebuilt from the
 * file, since later records move up by one position.
 */
#include "game/panels/record_screens.h"

#include <cmath>

#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/panels/title_panels_config.h"
#include "game/names/scene_names.h"
#include "game/records/setup_entry.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = record_screens_config;
namespace tc = title_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

void Click() { GameManager::PlaySoundOneShot(S(tc::kClickSound)); }

// The rectangle covers the full texture in pixels, while the pivot is a fraction of it: {0.5, 0.5}
// is the middle.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& t, platform::Vector2 pivot) {
  if (t == nullptr) return nullptr;
  return platform::Sprite::Create(
      t, platform::Rect(0.0f, 0.0f, static_cast<float>(t->width()), static_cast<float>(t->height())), pivot);
}

// Both values change together because a row with alpha 0 still lies in its slot and would
// otherwise catch the taps meant for the visible one.
void SetGroup(const Ref<platform::CanvasGroup>& g, float alpha, bool blocks) {
  if (g == nullptr) return;
  g->set_alpha(alpha);
  g->set_blocksRaycasts(blocks);
}

// A button that cannot be used now is drawn faded (when it has a group of
// its own for that).
void SetUsable(const Ref<platform::Button>& b, bool usable) {
  if (b == nullptr) return;
  b->set_interactable(usable);
  if (const Ref<platform::CanvasGroup> g = b->GetComponent<platform::CanvasGroup>()) g->set_alpha(usable ? 1.0f : 0.4f);
}

}  // namespace

// ---- ListScreen ----

ListScreen::ListScreen() {
  // A static local is initialised once, so the routine is registered with the first screen and not
  // again for later ones.
  static const bool registered = [] {
    RegisterCoroutine<ListScreen>(S(cfg::kReloadRoutine), &ListScreen::ReloadRoutine);
    return true;
  }();
  (void)registered;
}

void ListScreen::Start() {
  RecordList::EnsureFolder();
  // The missing file is handled here because Reload would return without drawing a page.
  if (!RecordList::FileExists()) {
    platform::Debug::Log(S(record_list_config::kMissingFileText));
    ShowEmptyList();
    return;
  }
  Reload();
}

// No records yet: one empty page, with nothing to page to.
void ListScreen::ShowEmptyList() {
  // With both at 0, ShowPage prints page 1 of 1 and disables both paging buttons.
  lastPage = 0;
  page = 0;
  ShowPage(page);
}

// True only when the rows were filled. A file that cannot be read shows the notice and leaves the
// records in memory as they were.
bool ListScreen::Reload() {
  bool missing = false;
  std::optional<RecordList> read = RecordList::Read(&missing);
  if (missing) {
    platform::Debug::Log(S(record_list_config::kMissingFileText));
    return false;
  }
  // Called for good reads too, so a notice from an earlier failure disappears.
  ShowNotice(!read.has_value());
  if (!read) return false;
  records = std::move(*read);
  FillRows(records);
  return true;
}

void ListScreen::ShowNotice(bool damaged) {
  if (noticeLabel != nullptr) noticeLabel->set_text(damaged ? S(cfg::kDamagedNotice) : std::string());
}

void ListScreen::OnEnable() {
  OnDisable();  // never twice: a builder may wire the buttons after the screen woke
  if (nextButton != nullptr) nextButton->onClick().AddListener(this, &ListScreen::NextPage);
  if (previousButton != nullptr) previousButton->onClick().AddListener(this, &ListScreen::PreviousPage);
}

// Has to remove the same pairs OnEnable adds, since OnEnable relies on it to start from a clean
// state.
void ListScreen::OnDisable() {
  if (nextButton != nullptr) nextButton->onClick().RemoveListener(this, &ListScreen::NextPage);
  if (previousButton != nullptr) previousButton->onClick().RemoveListener(this, &ListScreen::PreviousPage);
}

void ListScreen::NextPage() {
  Click();
  // The button is disabled on the last page, but the test also keeps `page` within 0 to lastPage
  // when the method is called in another way.
  if (page < lastPage) {
    ++page;
    ShowPage(page);
  }
}

void ListScreen::PreviousPage() {
  Click();
  if (page > 0) {
    --page;
    ShowPage(page);
  }
}

void ListScreen::BackToMenu() {
  Click();
  // The flags are stored before the load is asked for, so they are in place when the menu scene
  // comes up.
  app::ProtectedPrefs::SetString(S(tc::kReturnToSettingsKey), S(tc::kFlagOnText));
  app::ProtectedPrefs::SetString(S(tc::kSecondSceneKey), S(tc::kFlagOffText));
  platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
}

void ListScreen::PlayRecordsMode() {
  Click();
  app::ProtectedPrefs::SetString(S(tc::kGameModeKey), S(tc::kRecordsModeValue));
  // A match of the records is never the tutorial, whatever the last road
  // into the set-up left stored.
  app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), S(board_config::kScriptModeOffText));
  platform::SceneManager::LoadScene(S(scenes::kMatchSetupSceneName));
}

// Record i becomes a child of slot i % 4. As rows are added in order, its child position is i / 4,
// which is its page: record 6 is child 1 of slot 2, so it appears on page 1. This holds only if
// the slots are empty at the start; a leftover row would shift the pages.
void ListScreen::FillRows(const RecordList& list) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kRowPrefab));
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const Ref<GameObject>& slot = slots[i % 4];
    if (prefab == nullptr || slot == nullptr) break;
    const Ref<GameObject> row = platform::Object::Instantiate(prefab);
    row->transform()->SetParent(slot->transform());
    // Set after SetParent, because local values are relative to the parent: the row then sits
    // exactly on its slot at its normal size.
    row->transform()->set_localPosition(platform::Vector3::zero());
    row->transform()->set_localScale(platform::Vector3::one());
    if (const Ref<RecordRow> r = row->GetComponent<RecordRow>()) r->Init(static_cast<int>(i), list);
  }
  const int count = static_cast<int>(list.entries.size());
  // Four records give 3 / 4 = 0, a single page; the fifth gives 4 / 4 = 1 and opens a second one.
  lastPage = count > 0 ? (count - 1) / 4 : 0;
  // -1 means no page was asked for, and the last page with the newest records is shown. After a
  // deletion the old page is kept if it still exists: with page 2 requested and lastPage now 1,
  // page 1 is shown.
  page = requestedPage != -1 && requestedPage < lastPage ? requestedPage : lastPage;
  ShowPage(page);
}

// First hides each group in the slots, then shows child p of each slot, so it need not know which
// page was visible before. `p` counts from 0 and the label from 1.
void ListScreen::ShowPage(int p) {
  SetUsable(previousButton, p != 0);
  SetUsable(nextButton, p != lastPage);
  if (pageLabel != nullptr) pageLabel->set_text(std::to_string(p + 1) + S(cfg::kPageSeparator) + std::to_string(lastPage + 1));
  for (const Ref<GameObject>& slot : slots) {
    if (slot == nullptr) continue;
    for (const Ref<platform::CanvasGroup>& g : slot->GetComponentsInChildren<platform::CanvasGroup>()) SetGroup(g, 0, false);
  }
  for (const Ref<GameObject>& slot : slots) {
    if (slot == nullptr) continue;
    // The last page may be partly filled. With five records, page 1 finds a second child in slot 0
    // only, and the other slots stay blank.
    if (p >= 0 && p < slot->transform()->childCount())
      SetGroup(slot->transform()->GetChild(p)->GetComponent<platform::CanvasGroup>(), 1, true);
  }
}

void ListScreen::DeleteRecord(int slot) {
  Click();
  // In C++ the remainder of a negative number is negative, so 4 is added before the second
  // remainder. The result is always 0 to 3 and can index the slots: -1 becomes 3.
  const int s = ((slot % 4) + 4) % 4;
  platform::Debug::Log(S(cfg::kDeleteLogPrefix) + std::to_string(4 * page + slot) + " (slot " + std::to_string(slot) +
                       ", page " + std::to_string(page) + ")");
  const Ref<GameObject>& holder = slots[static_cast<std::size_t>(s)];
  // A slot without a row on this page (a stale request) removes nothing.
  if (holder == nullptr || page < 0 || page >= holder->transform()->childCount()) {
    platform::Debug::LogWarning("Records: no row in slot " + std::to_string(slot) + " of page " + std::to_string(page));
    return;
  }
  const Ref<platform::Transform> row = holder->transform()->GetChild(page);
  platform::Debug::Log(row->gameObject()->name() + S(cfg::kRowLogSeparator) + holder->name());
  platform::Object::Destroy(row->gameObject());
  RecordList::EnsureFolder();
  // Reverses the layout of FillRows: slot 2 on page 1 is record 2 + 4 = 6. The saved-game write is
  // asked for only when the file was really changed.
  if (RecordList::FileExists() && RecordList::RemoveAt(slot + 4 * page)) RecordList::RequestSavedGameWrite();
  // Read by FillRows after the reload, so the player stays on this page and is not sent to the
  // last one.
  requestedPage = page;
  StartCoroutine(ReloadRoutine());
}

// Rebuilds the rows instead of closing the gap, since a removal moves each later record: record 7
// becomes 6 and changes from slot 3 to slot 2.
platform::IEnumerator ListScreen::ReloadRoutine() {
  for (const Ref<GameObject>& slot : slots) {
    if (slot == nullptr) continue;
    // Walking forward counts on Destroy not shortening the child list at once; otherwise every
    // second row would be passed over.
    for (int i = 0; i < slot->transform()->childCount(); ++i)
      platform::Object::Destroy(slot->transform()->GetChild(i)->gameObject());
  }
  // Gives the old rows time to leave their slots. ShowPage picks rows by child position, so one
  // still there would be shown in place of a new one.
  co_yield platform::WaitForSeconds(cfg::kReloadWaitSeconds);
  RecordList::EnsureFolder();
  // Removing the last record leaves a file with an empty list, which Reload handles. The other
  // branch is for a file that is gone altogether.
  if (RecordList::FileExists()) {
    Reload();
  } else {
    platform::Debug::Log(S(record_list_config::kMissingFileText));
    ShowEmptyList();
  }
  co_yield nullptr;
}

void ListScreen::ClearAll() {
  Click();
  for (Ref<GameObject>& slot : slots)
    if (slot != nullptr) platform::Object::Destroy(slot);
  page = 0;
  lastPage = 0;
  ShowPage(0);
  RecordList::Clear();
  // Clear also deals with a file that could not be read, so its notice goes too.
  ShowNotice(false);
}

namespace {

// Without the canvas the overlay is created with no parent. The result is null when the prefab or
// its component is missing, so callers test it before saying what is to be deleted.
Ref<DeleteConfirmOverlay> OpenConfirmation() {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kOverlayPrefab));
  if (prefab == nullptr) {
    platform::Debug::LogError("Records: no delete confirmation prefab");
    return nullptr;
  }
  const Ref<GameObject> canvas = GameObject::Find(S(cfg::kCanvasName));
  const Ref<GameObject> overlay =
      platform::Object::Instantiate(prefab, canvas != nullptr ? canvas->transform() : Ref<platform::Transform>());
  return overlay->GetComponent<DeleteConfirmOverlay>();
}

}  // namespace

void ListScreen::AskClearAll() {
  Click();
  if (const Ref<DeleteConfirmOverlay> o = OpenConfirmation()) {
    // Makes ConfirmRoutine clear the list and ignore the index, which is not set on this road.
    o->clearAll = true;
    if (const Ref<platform::Transform> q = o->transform()->Find(S(cfg::kQuestionName)))
      if (const Ref<platform::Text> text = q->GetComponent<platform::Text>()) text->set_text(S(cfg::kClearQuestion));
  }
}

// ---- RecordRow ----

void RecordRow::OnEnable() {
  if (deleteButton != nullptr) deleteButton->onClick().AddListener(this, &RecordRow::AskDelete);
}

void RecordRow::OnDisable() {
  if (deleteButton != nullptr) deleteButton->onClick().RemoveListener(this, &RecordRow::AskDelete);
}

void RecordRow::Init(int recordIndex, const RecordList& list) {
  index = recordIndex;
  Fill(list);
}

void RecordRow::Fill(const RecordList& list) {
  // An index outside the list leaves the row as the prefab made it.
  if (index < 0 || static_cast<std::size_t>(index) >= list.entries.size()) return;
  const RecordEntry& r = list.entries[static_cast<std::size_t>(index)];
  if (scoreSlider != nullptr) {
    // The score is shown from the other end of the scale: a stored 2 puts the slider at 4. The
    // value is then read back from the slider, so the sprite matches what the slider really shows,
    // here sprite 3.
    scoreSlider->set_value(static_cast<float>(6 - r.score));
    const int v = static_cast<int>(std::floor(scoreSlider->value()));
    const Ref<platform::Image> handle = scoreSlider->image();
    if (handle != nullptr && v >= 1 && static_cast<std::size_t>(v) <= scoreSprites.size())
      handle->set_overrideSprite(scoreSprites[static_cast<std::size_t>(v - 1)]);
  }
  if (marks != nullptr && markTexture != nullptr) {
    const Ref<platform::Sprite> set = WholeSprite(markTexture, {1.0f, 1.0f});
    // A rating above the number of marks fills them all, and one of 0 or less fills none. Marks
    // past the rating keep their own picture.
    const int n = std::min(r.rating, marks->transform()->childCount());
    for (int i = 0; i < n; ++i)
      if (const Ref<platform::Image> mark = marks->transform()->GetChild(i)->GetComponent<platform::Image>())
        mark->set_overrideSprite(set);
  }
  // A row made without its list takes the scene's card entries.
  if (cardList == nullptr) {
    if (const Ref<GameObject> o = GameObject::Find(kSetupEntriesObjectName)) cardList = o->GetComponent<SetupEntryList>();
  }
  if (cardList != nullptr) {
    Ref<platform::Texture2D> first, second;
    bool firstFound = false, secondFound = false;
    for (const SetupEntry& entry : cardList->entries) {
      // Records hold card names in upper case, so the entry's name is converted before comparing.
      // The two tests below are independent, so one entry can serve both sides when both players
      // used the same card, and the first match for a side wins.
      const std::string name = classlib::ToUpperInvariant(entry.name);
      if (!firstFound && name == r.firstCard) {
        first = entry.itemTexture;
        firstFound = true;
      }
      if (!secondFound && name == r.secondCard) {
        second = entry.itemTexture;
        secondFound = true;
      }
      if (firstFound && secondFound) break;
    }
    // A card the list does not hold keeps the row's own picture.
    if (firstImage != nullptr && first != nullptr) firstImage->set_overrideSprite(WholeSprite(first, {0.5f, 0.5f}));
    if (secondImage != nullptr && second != nullptr) secondImage->set_overrideSprite(WholeSprite(second, {0.5f, 0.5f}));
  }
  if (firstLabel != nullptr) firstLabel->set_text(r.firstText);
  if (secondLabel != nullptr) secondLabel->set_text(r.secondText);
}

void RecordRow::AskDelete() {
  Click();
  if (const Ref<DeleteConfirmOverlay> o = OpenConfirmation()) {
    const Ref<platform::Transform> parent = transform()->parent();
    // The row's parent is its slot, and the slot's place among its siblings is passed on as the
    // slot number. The slots therefore have to be the first children of their parent, in the order
    // of the `slots` array.
    o->SetIndex(parent != nullptr ? parent->GetSiblingIndex() : -1);
  }
}

// ---- DeleteConfirmOverlay ----

DeleteConfirmOverlay::DeleteConfirmOverlay() {
  // Cancel and Confirm start their routines by name, so both names must be registered before the
  // first tap.
  static const bool registered = [] {
    RegisterCoroutine<DeleteConfirmOverlay>(S(cfg::kCancelRoutine), &DeleteConfirmOverlay::CancelRoutine);
    RegisterCoroutine<DeleteConfirmOverlay>(S(cfg::kConfirmRoutine), &DeleteConfirmOverlay::ConfirmRoutine);
    return true;
  }();
  (void)registered;
}

void DeleteConfirmOverlay::Start() {
  // Without a list screen on the main camera, confirming only closes the overlay.
  if (const Ref<platform::Camera> camera = platform::Camera::main()) listScreen = camera->GetComponent<ListScreen>();
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) {
    g->set_alpha(0.0f);
    // The fade runs on unscaled time, so the overlay also appears while the game is paused.
    LeanTween::alphaCanvas(g, 1.0f, cfg::kFadeSeconds).setIgnoreTimeScale(true);
  }
}

void DeleteConfirmOverlay::OnEnable() {
  if (cancelButton != nullptr) cancelButton->onClick().AddListener(this, &DeleteConfirmOverlay::Cancel);
  if (confirmButton != nullptr) confirmButton->onClick().AddListener(this, &DeleteConfirmOverlay::Confirm);
}

void DeleteConfirmOverlay::OnDisable() {
  if (cancelButton != nullptr) cancelButton->onClick().RemoveListener(this, &DeleteConfirmOverlay::Cancel);
  if (confirmButton != nullptr) confirmButton->onClick().RemoveListener(this, &DeleteConfirmOverlay::Confirm);
}

void DeleteConfirmOverlay::Cancel() {
  // The overlay stays for the length of the fade, and a tap in that time must not start a second
  // routine. Confirm has the same guard, without which one overlay could delete two records.
  if (closing) return;
  Click();
  StartCoroutine(S(cfg::kCancelRoutine));
}

void DeleteConfirmOverlay::Confirm() {
  if (closing) return;
  Click();
  StartCoroutine(S(cfg::kConfirmRoutine));
}

platform::IEnumerator DeleteConfirmOverlay::CancelRoutine() {
  closing = true;
  // WaitForSeconds follows the time scale. At a scale of 0 the wait below would not end and the
  // overlay would never be destroyed.
  platform::Time::set_timeScale(1.0f);
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>())
    LeanTween::alphaCanvas(g, 0.0f, cfg::kFadeSeconds);
  co_yield platform::WaitForSeconds(cfg::kFadeSeconds);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

platform::IEnumerator DeleteConfirmOverlay::ConfirmRoutine() {
  // The deletion comes before the fade, so the list is already changing while the overlay
  // disappears. `index` is the slot number set by the row, and the list screen adds its current
  // page to it.
  if (listScreen != nullptr) {
    if (clearAll) {
      listScreen->ClearAll();
    } else {
      listScreen->DeleteRecord(index);
    }
  }
  closing = true;
  platform::Time::set_timeScale(1.0f);
  const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>();
  if (g != nullptr) {
    // The list under the overlay can be used again at once, without waiting for the fade to end.
    g->set_blocksRaycasts(false);
    LeanTween::alphaCanvas(g, 0.0f, cfg::kFadeSeconds);
  }
  co_yield platform::WaitForSeconds(cfg::kFadeSeconds);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

}  // namespace game
