#pragma once
// The card detail popup: one card's picture, a title of its name and its
// category label, a subtitle and a scene-dependent label in the current
// language, a close button that lets the popup shrink away and an action
// button that removes it at once and, for a card of the special kind,
// opens the card-detail scene.
#include <array>
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game {

class LocalizedScreenBuilder : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> actionButton;
  platform::Ref<platform::GameObject> body;
  platform::Ref<platform::CanvasGroup> fade;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Image> pictureImage;
  platform::Ref<platform::Text> sceneLabelText;
  platform::Ref<platform::Text> subtitleText;
  std::string titleStart, titleEndSpecial, subtitleSpecial, titleMiddle, titleEnd, sceneLabelDefault, subtitleDefault,
      sceneLabelSpecial;
  std::string kind;

  // The eight texts of each language, in member order.
  using TextSet = std::array<const char*, 8>;
  static const TextSet& EnglishTexts();
  static const TextSet& GermanTexts();

  LocalizedScreenBuilder();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void Build(const std::string& ignoredName, const std::string& name, const std::string& cardKind,
             const std::string& secondText, const platform::Ref<platform::Texture2D>& picture, bool hideAction);
  void Close();
  void RunAction();

  platform::IEnumerator AppearRoutine();
  platform::IEnumerator DisappearRoutine();

 private:
  void TakeLanguageTexts();
  static void SetWithShadow(const platform::Ref<platform::Text>& text, const std::string& value);
};

}  // namespace game
