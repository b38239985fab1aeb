#pragma once
// The immediate-mode GUI as a layout recorder: each frame's GUI calls are
// laid out (areas, horizontal and vertical groups, fixed widths) into a list
// of drawn boxes with their text and colours, which tests read and screen
// captures draw. There is no input: buttons never report a press.
//
// Behaviours that draw derive from GUIBehaviour; their OnGUI runs once a
// frame, after the end-of-frame waits, for active and enabled behaviours in
// creation order. The list of boxes is cleared at the start of that step.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace platform {

struct GUIStyleState {
  Ref<Texture2D> background;
  Color textColor = Color::black();
};

class GUIStyle {
 public:
  GUIStyle() = default;
  GUIStyleState normal;
  int fontSize = 0;  // 0: the default size
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  // The colour of the background texture's first pixel (clear without one).
  Color backgroundColor() const;
};

struct GUILayoutOption {
  enum class Kind { Width, Height };
  Kind kind;
  float value;
};

// One drawn box, in GUI coordinates (pixels, y down from the top).
struct GUIDrawCommand {
  enum class Kind { Label, Box, Button };
  Kind kind;
  Rect rect;
  std::string text;
  Color textColor;
  Color background;
};

class GUI {
 public:
  static Color color();
  static void set_color(const Color& c);
  static Color backgroundColor();
  static void set_backgroundColor(const Color& c);
  static void Label(const Rect& position, const std::string& text, const GUIStyle& style = GUIStyle());
  static void Box(const Rect& position, const std::string& text, const GUIStyle& style = GUIStyle());
  static bool Button(const Rect& position, const std::string& text, const GUIStyle& style = GUIStyle());
  // What was drawn in the current frame's GUI step.
  static const std::vector<GUIDrawCommand>& commands();
  static void ClearCommands();
};

class GUILayout {
 public:
  static GUILayoutOption Width(float w) { return {GUILayoutOption::Kind::Width, w}; }
  static GUILayoutOption Height(float h) { return {GUILayoutOption::Kind::Height, h}; }
  static void BeginArea(const Rect& area);
  static void EndArea();
  static void BeginHorizontal(const GUIStyle& style = GUIStyle());
  static void EndHorizontal();
  static void BeginVertical(const GUIStyle& style = GUIStyle());
  static void EndVertical();
  static void Label(const std::string& text, const GUIStyle& style, std::initializer_list<GUILayoutOption> options = {});
  static void Label(const std::string& text, std::initializer_list<GUILayoutOption> options = {});
  static bool Button(const std::string& text, std::initializer_list<GUILayoutOption> options = {});
  static void Space(float pixels);
};

class GUIBehaviour : public MonoBehaviour {
 public:
  virtual void OnGUI() {}

 protected:
  // Registers the GUI step with the frame loop on first use.
  GUIBehaviour();
  GUIBehaviour(const GUIBehaviour& other);
};

}  // namespace platform
