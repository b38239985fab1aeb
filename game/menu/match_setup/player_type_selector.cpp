/*
 * Keeps one seat's type in step in three places, the label, the stored value and the tint, all
 * driven by one index from 0 to 5. Start fills the names for the language and, in a local match,
 * lets ApplyStored turn the stored value back into an index. Cycle moves that index, and both
 * paths end in Show, which writes all three places. StoreShown works the other way, from the text
 * on the label back to the value to store.
 */
#include "game/menu/match_setup/player_type_selector.h"

#include <algorithm>

#include "game/menu/match_setup/match_setup_internal.h"
#include "platform/core/debug.h"
#include "platform/render/render.h"

namespace game {

using namespace match_setup;
namespace pt = player_type_config;
using platform::Ref;

namespace {

void Take(std::array<std::string, 6>& names, const std::array<std::string_view, 6>& from) {
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = S(from[i]);
}

}  // namespace

PlayerTypeSelector::PlayerTypeSelector() { Take(typeNames, pt::kTypeNamesEnglish); }

// Index 0 and below give the human text, and 1 to 5 give kAiModes 0 to 4, so index 3 gives
// kAiModes[2].
std::string PlayerTypeSelector::TypeValue(int index) {
  if (index <= 0) return S(cfg::kHumanPlayerText);
  return S(cfg::kAiModes[static_cast<std::size_t>(index - 1)]);
}

std::string PlayerTypeSelector::TypeKey() const { return PlayerKey(playerNumber, cfg::kPlayerTypeSuffix); }

void PlayerTypeSelector::Start() {
  if (LanguageIsEnglish()) {
    // For a language that is neither of the two, the English names set by the constructor stay.
    Take(typeNames, pt::kTypeNamesEnglish);
  } else if (LanguageIsGerman()) {
    Take(typeNames, pt::kTypeNamesGerman);
  }
  if (app::ProtectedPrefs::HasKey(S(cfg::kLocalMatchModeKey)) && app::prefs::ModeFlagOn(Stored(cfg::kLocalMatchModeKey)))
    ApplyStored();
  // Until a type is stored or chosen, the selector names the one it starts
  // at (nothing is stored for it).
  if (typeText != nullptr && typeText->text().empty())
    typeText->set_text(typeNames[static_cast<std::size_t>(std::clamp(typeIndex, 0, 5))]);
}

// The index goes unchecked into the arrays, so callers must pass 0 to 5.
void PlayerTypeSelector::Show(int index) {
  if (typeText != nullptr) typeText->set_text(typeNames[static_cast<std::size_t>(index)]);
  Store(TypeKey(), TypeValue(index));
  ApplyHue(pt::kHueShifts[static_cast<std::size_t>(index)]);
}

void PlayerTypeSelector::ApplyStored() {
  std::string first, second;
  // A guided match ignores the stored types: seat 1 is human and the other gets the first computer
  // mode, index 1.
  if (Guided()) {
    first = S(cfg::kHumanPlayerText);
    second = S(cfg::kAiModes[0]);
  } else {
    first = Stored(cfg::kFirstPlayerTypeKey);
    second = Stored(cfg::kSecondPlayerTypeKey);
  }
  const std::string& value = playerNumber == 1 ? first : second;
  for (int i = 0; i < 6; ++i) {
    // A value that matches none of the six leaves label, tint and index as they were.
    if (TypeValue(i) != value) continue;
    Show(i);
    typeIndex = i;
    return;
  }
}

void PlayerTypeSelector::Cycle(int step) {
  if (Guided()) return;
  if (playerNumber != 1 && playerNumber != 2) {
    platform::Debug::LogError("player type: player number " + std::to_string(playerNumber) + " is not 1 or 2");
    return;
  }
  // C++ keeps the sign in %, so 6 is added before the second %: from 0 with step -1, -1 becomes 5.
  typeIndex = ((typeIndex + step) % 6 + 6) % 6;
  PlaySound(cfg::kClickSound);
  Show(typeIndex);
}

void PlayerTypeSelector::StoreShown() {
  if (ModeIs(cfg::kCardDetailMode)) return;
  const std::string shown = typeText != nullptr ? typeText->text() : std::string();
  // A label text that is none of the names is stored as it stands.
  std::string value = shown;
  for (int i = 0; i < 6; ++i)
    if (typeNames[static_cast<std::size_t>(i)] == shown) value = TypeValue(i);
  Store(TypeKey(), value);
}

void PlayerTypeSelector::ApplyHue(float hueShift) {
  const Ref<platform::Shader> shader = platform::Shader::Find(S(pt::kHueShader));
  for (const Ref<platform::Graphic>& picture : {firstTinted, secondTinted}) {
    if (picture == nullptr) continue;
    // The texture is taken from the old material first, because the picture then gets a new one of
    // its own.
    const Ref<platform::Texture> texture =
        picture->material() != nullptr ? picture->material()->mainTexture() : Ref<platform::Texture>();
    const Ref<platform::Material> material = platform::Material::New(shader);
    material->set_mainTexture(texture);
    material->SetVector(S(pt::kHueProperty), {hueShift, 0.0f, 0.0f, 0.0f});
    picture->set_material(material);
  }
}

}  // namespace game
