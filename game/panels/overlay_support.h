#pragma once
// What the match overlays, the end-of-match panels and the online menu
// share: the scene objects they find by name, the sound switch and volumes,
// and prefab instances under a parent.
#include <string>
#include <string_view>

#include "platform/audio/emitter.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {
class GameManager;
}

namespace game::overlays {

platform::Ref<GameManager> FindController();
platform::Ref<platform::GameObject> FindCanvas();
// The stored sound switch (a plain preference) holds its on text.
bool SoundOn();
// The click sound as a one-shot.
void Click();
// The emitter on the named scene object; none when either is missing.
platform::StudioEventEmitter* Emitter(std::string_view objectName);
// The stored music volume, 1 when missing.
float MusicVolume();
// The message popup object when one is shown.
platform::Ref<platform::GameObject> MessagePopupObject();
// An instance of the resource's prefab under `parent` (its local placement
// kept); none, logged, when the prefab or the parent is missing.
platform::Ref<platform::GameObject> InstantiateUnder(std::string_view prefabPath,
                                                     const platform::Ref<platform::GameObject>& parent);
// The first canvas of the scene's object (the online scenes' no-connection
// and busy notices go under it); none when the scene has no canvas.
platform::Ref<platform::GameObject> FirstCanvasObject();
// The map-mode flag: the controller's when there is one, else the stored one.
bool MapMode();

// ---- how the match's panels and dialogs look ----
// Sizes are layout units of the match canvas (a 1920 by 1080 screen).
namespace look {
inline constexpr platform::Color kShade{0.02f, 0.03f, 0.06f, 0.72f};       // behind a dialog
inline constexpr platform::Color kBox{0.13f, 0.17f, 0.26f, 0.98f};         // a dialog's box
inline constexpr platform::Color kAction{0.22f, 0.46f, 0.78f, 1.0f};       // a button that acts
inline constexpr platform::Color kQuiet{0.34f, 0.38f, 0.46f, 1.0f};        // a button that goes back
inline constexpr platform::Color kWarning{0.72f, 0.3f, 0.26f, 1.0f};       // a button that ends something
inline constexpr platform::Color kCaption{1.0f, 1.0f, 1.0f, 1.0f};         // words on those faces and boxes
inline constexpr int kTitleSize = 48;
inline constexpr int kTextSize = 36;
inline constexpr int kButtonTextSize = 36;

// Puts the object at `position` from the point `anchor` of its parent (both
// in parent fractions, the object's pivot there too), `size` big.
void Place(const platform::Ref<platform::GameObject>& object, platform::Vector2 anchor, platform::Vector2 position,
           platform::Vector2 size);
// Makes the object fill its parent.
void Fill(const platform::Ref<platform::GameObject>& object);
// The text on the object (added when it has none), filling it, centred.
platform::Ref<platform::Text> Words(const platform::Ref<platform::GameObject>& object, const std::string& text,
                                    int size, platform::Color colour = kCaption);
// Gives a button a coloured face and its caption on a "Label" child (the
// one it has, else a new one).
void Face(const platform::Ref<platform::Button>& button, platform::Color face, const std::string& caption,
          int size = kButtonTextSize);
}  // namespace look

}  // namespace game::overlays
