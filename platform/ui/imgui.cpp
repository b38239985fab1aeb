/*
 * Turns GUI calls into a list of coloured boxes held in the current device's state. A hook at the
 * end of the frame empties the list and runs OnGUI on the live behaviours. Layout calls take their
 * position from the top of a stack of groups, move that position on and record a box there. A
 * horizontal or vertical group starts at its parent's next position, and closing it places its
 * whole extent in the parent, so begin and end calls must pair up.
 */
#include "platform/ui/imgui.h"

#include <algorithm>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

constexpr float kLineHeight = 20.0f;
constexpr float kCharWidth = 8.0f;

struct Group {
  bool horizontal;
  float x, y;       // where the next control goes
  float originX;    // left edge of the group
  float width;      // available width
  float extent;     // height used (vertical) or tallest control (horizontal)
  Color background;
  std::size_t firstCommand;  // where the group's background goes (under its controls)
};

struct GuiState {
  std::vector<GUIDrawCommand> commands;
  std::vector<Group> groups;
  Color color = Color::white();
  Color backgroundColor = Color::white();
  bool hooked = false;
};

GuiState& G() { return Device::Current().State<GuiState>(); }

void RunOnGui() {
  GuiState& s = G();
  s.commands.clear();
  s.groups.clear();
  for (const Ref<GUIBehaviour>& b : Object::FindObjectsOfType<GUIBehaviour>()) {
    // Tested just before the call, so a behaviour that an earlier OnGUI switched off is skipped in
    // this same frame.
    if (!b->isActiveAndEnabled()) continue;
    try {
      b->OnGUI();
    } catch (const std::exception& e) {
      // A failure ends that behaviour's OnGUI alone: boxes it has already recorded stay, and the
      // next behaviour still runs.
      classlib::Log::Error("OnGUI failed: " + classlib::ErrorText(e));
    }
    if (!s.groups.empty()) {
      classlib::Log::Warning("OnGUI left a layout group open");
      // Without this the next behaviour would start its layout inside the group left behind.
      s.groups.clear();
    }
  }
}

void EnsureHooked() {
  GuiState& s = G();
  if (s.hooked) return;
  // The flag lives in the device's state and the reset hook leaves it set, so further behaviours
  // add no second pair of hooks.
  s.hooked = true;
  Engine::AddHook(FramePhase::EndOfFrame, RunOnGui);
  Engine::AddHook(FramePhase::Reset, [] {
    G().commands.clear();
    G().groups.clear();
    G().color = Color::white();
    G().backgroundColor = Color::white();
  });
}

Group& Current() {
  GuiState& s = G();
  if (s.groups.empty()) {
    // Outside any area the whole screen is the layout area.
    s.groups.push_back(Group{false, 0, 0, 0, static_cast<float>(Screen::width()), 0, Color::clear(), 0});
  }
  // This points into the vector, so it holds only until the next push or pop.
  return s.groups.back();
}

// Places a control of the given size in the current group; returns its rect.
Rect Place(float w, float h) {
  Group& g = Current();
  Rect r{g.x, g.y, w, h};
  // Two controls of 100 x 20 and 100 x 30 in a row land at x = 0 and 100 and give an extent of 30;
  // in a column they land at y = 0 and 20 and give 50.
  if (g.horizontal) {
    g.x += w;
    g.extent = std::max(g.extent, h);
  } else {
    g.y += h;
    g.extent += h;
  }
  return r;
}

void Measure(const std::string& text, const GUIStyle& style, std::initializer_list<GUILayoutOption> options, float& w,
             float& h) {
  const float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : 0.0f;
  // Size 16 gives a line of 20 and 8 per byte of text, the same as the defaults used for size 0.
  h = size > 0 ? size * 1.25f : kLineHeight;
  w = static_cast<float>(text.size()) * (size > 0 ? size * 0.5f : kCharWidth);
  // Options come last and replace the measured size; of two of the same kind the later wins.
  for (const GUILayoutOption& o : options) {
    if (o.kind == GUILayoutOption::Kind::Width) w = o.value;
    if (o.kind == GUILayoutOption::Kind::Height) h = o.value;
  }
}

Color Tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Record(GUIDrawCommand::Kind kind, const Rect& r, const std::string& text, const GUIStyle& style) {
  GuiState& s = G();
  // The tints are applied now, so a later set_color leaves boxes already recorded as they are.
  s.commands.push_back(GUIDrawCommand{kind, r, text, Tint(style.normal.textColor, s.color),
                                      Tint(style.backgroundColor(), s.backgroundColor)});
}

}  // namespace

Color GUIStyle::backgroundColor() const {
  // Clear has alpha 0, which EndHorizontal reads as no background to draw.
  if (!normal.background || normal.background->width() <= 0 || normal.background->height() <= 0) return Color::clear();
  return normal.background->GetPixel(0, 0);
}

Color GUI::color() { return G().color; }
void GUI::set_color(const Color& c) { G().color = c; }
Color GUI::backgroundColor() { return G().backgroundColor; }
void GUI::set_backgroundColor(const Color& c) { G().backgroundColor = c; }

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
  Record(GUIDrawCommand::Kind::Label, position, text, style);
}

void GUI::Box(const Rect& position, const std::string& text, const GUIStyle& style) {
  Record(GUIDrawCommand::Kind::Box, position, text, style);
}

bool GUI::Button(const Rect& position, const std::string& text, const GUIStyle& style) {
  Record(GUIDrawCommand::Kind::Button, position, text, style);
  return false;
}

const std::vector<GUIDrawCommand>& GUI::commands() { return G().commands; }
void GUI::ClearCommands() { G().commands.clear(); }

void GUILayout::BeginArea(const Rect& area) {
  G().groups.push_back(Group{false, area.x, area.y, area.x, area.width, 0, Color::clear(), G().commands.size()});
}

void GUILayout::EndArea() {
  GuiState& s = G();
  // Closes the area and anything left open inside it.
  if (!s.groups.empty()) s.groups.pop_back();
}

void GUILayout::BeginHorizontal(const GUIStyle& style) {
  Group& parent = Current();
  // The new group is built from `parent` before push_back can move the storage; `parent` must not
  // be used after this.
  G().groups.push_back(
      Group{true, parent.x, parent.y, parent.x, parent.width, 0, style.backgroundColor(), G().commands.size()});
}

void GUILayout::EndHorizontal() {
  GuiState& s = G();
  if (s.groups.empty()) return;
  // A copy, because the pop destroys the original and Place then works on the parent.
  const Group g = s.groups.back();
  s.groups.pop_back();
  const Rect r = Place(g.x - g.originX, g.extent);
  if (g.background.a > 0) {
    // The box goes in at the index noted when the group opened, so it is drawn before, and thus
    // under, the group's controls. The min keeps the index valid if the list was cleared in
    // between.
    s.commands.insert(s.commands.begin() + static_cast<std::ptrdiff_t>(std::min(g.firstCommand, s.commands.size())),
                      GUIDrawCommand{GUIDrawCommand::Kind::Box, r, "", Color::clear(), g.background});
  }
}

void GUILayout::BeginVertical(const GUIStyle& style) {
  Group& parent = Current();
  G().groups.push_back(
      Group{false, parent.x, parent.y, parent.x, parent.width, 0, style.backgroundColor(), G().commands.size()});
}

void GUILayout::EndVertical() {
  GuiState& s = G();
  if (s.groups.empty()) return;
  const Group g = s.groups.back();
  s.groups.pop_back();
  // A column takes the full width its parent offered, not that of its widest control.
  Place(g.width, g.extent);
}

void GUILayout::Label(const std::string& text, const GUIStyle& style, std::initializer_list<GUILayoutOption> options) {
  float w = 0, h = 0;
  Measure(text, style, options, w, h);
  Record(GUIDrawCommand::Kind::Label, Place(w, h), text, style);
}

void GUILayout::Label(const std::string& text, std::initializer_list<GUILayoutOption> options) {
  Label(text, GUIStyle(), options);
}

bool GUILayout::Button(const std::string& text, std::initializer_list<GUILayoutOption> options) {
  float w = 0, h = 0;
  GUIStyle style;
  Measure(text, style, options, w, h);
  Record(GUIDrawCommand::Kind::Button, Place(w, h), text, style);
  return false;
}

void GUILayout::Space(float pixels) {
  Group& g = Current();
  if (g.horizontal) {
    g.x += pixels;
  } else {
    g.y += pixels;
    g.extent += pixels;
  }
}

GUIBehaviour::GUIBehaviour() { EnsureHooked(); }
GUIBehaviour::GUIBehaviour(const GUIBehaviour& other) : MonoBehaviour(other) { EnsureHooked(); }

}  // namespace platform
