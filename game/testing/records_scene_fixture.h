#pragma once
// The records scene on a fresh engine, driven as a person would: taps on
// screen points of named objects (through the event system's raycast),
// typing into fields and frames stepped.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/panels/record_entry_screen.h"
#include "game/panels/record_list.h"
#include "game/panels/record_screens.h"
#include "game/scenes/records_scene.h"
#include "game/names/scene_names.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"

namespace game::testing {

class RecordsSceneFixture {
 public:
  static constexpr float kFrame = 1.0f / 50.0f;

  RecordsSceneFixture() {
    platform::Screen::SetResolution(1920, 1080);
    scenes::RegisterRecordsScene();
    for (std::string_view name : {scenes::kMenuSceneName, scenes::kMatchSetupSceneName})
      platform::SceneManager::RegisterScene(std::string(name), [] {});
  }

  // Loads the records scene and lets it start.
  void Open() {
    platform::SceneManager::LoadScene(std::string(scenes::kRecordsSceneName));
    Wait(0.1f);
  }
  static void Wait(float seconds) {
    platform::Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
  }
  static std::string ActiveScene() { return platform::SceneManager::GetActiveScene().name; }

  static platform::Ref<platform::GameObject> Object(std::string_view nameOrPath) {
    return platform::GameObject::Find(nameOrPath);
  }
  static platform::Vector2 CentreOf(const platform::Ref<platform::GameObject>& o) {
    platform::Vector3 c[4];
    o->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
  }
  // A finger's tap on the middle of the object as it is on screen now, and
  // two frames for the press to arrive.
  static void TapAt(platform::Vector2 point) {
    platform::Input::InjectClick(point);
    platform::Engine::RunFrames(2, kFrame);
  }
  static void Tap(const platform::Ref<platform::GameObject>& o) { TapAt(CentreOf(o)); }
  static void Tap(std::string_view name) { Tap(Object(name)); }

  platform::Ref<ListScreen> list() const {
    return platform::Camera::main()->GetComponent<ListScreen>();
  }
  platform::Ref<RecordEntryScreen> entry() const {
    return Object(scenes::kRecordsCanvasName)->GetComponent<RecordEntryScreen>();
  }
  static std::string PageLabel() {
    return Object(scenes::kPageLabelName)->GetComponent<platform::Text>()->text();
  }
  static bool Interactable(std::string_view name) {
    return Object(name)->GetComponent<platform::Selectable>()->interactable();
  }
  // The rows a person sees: the shown row of each slot, its first text.
  std::vector<std::string> VisibleRows() const {
    std::vector<std::string> out;
    for (const auto& slot : list()->slots) {
      if (slot == nullptr) continue;
      for (int i = 0; i < slot->transform()->childCount(); ++i) {
        const auto row = slot->transform()->GetChild(i);
        const auto group = row->GetComponent<platform::CanvasGroup>();
        if (group != nullptr && group->alpha() > 0.5f && group->blocksRaycasts())
          out.push_back(row->GetComponent<RecordRow>()->firstLabel->text());
      }
    }
    return out;
  }
  // The delete button of the row shown in a slot.
  platform::Ref<platform::GameObject> DeleteButtonOfSlot(int slot) const {
    const auto holder = list()->slots[static_cast<std::size_t>(slot)];
    const auto row = holder->transform()->GetChild(list()->page);
    return row->Find(std::string(scenes::kRowDeleteName))->gameObject();
  }
  static void Type(std::string_view field, const std::string& text) {
    const auto input = Object(field)->GetComponent<platform::InputField>();
    input->set_text(text);
  }
  static std::string Capture(const std::string& name) {
    platform::ScreenCapture::CaptureScreenshot(name);
    const auto& written = platform::ScreenCapture::written();
    if (written.empty()) return std::string();
    // TOWERS_KEEP_CAPTURES names a folder that keeps a copy to look at.
    if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES"); keep != nullptr && *keep != '\0') {
      std::error_code ec;
      std::filesystem::copy_file(written.back(), std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return written.back();
  }

 private:
  platform::testing::ScopedEngine engine_;
};

}  // namespace game::testing
