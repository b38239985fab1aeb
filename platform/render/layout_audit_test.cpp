#include "platform/render/layout_audit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "platform/render/text_layout.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

class LayoutAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(1280, 720);
    canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto scaler = canvas->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({1920, 1080});
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  }
  Ref<GameObject> Ui(const std::string& name, const Ref<GameObject>& parent, Vector2 at, Vector2 size) {
    auto go = GameObject::NewUI(name);
    go->transform()->SetParent(parent->transform(), false);
    auto rect = go->transform().As<RectTransform>();
    rect->set_anchoredPosition(at);
    rect->set_sizeDelta(size);
    return go;
  }
  // A button with a face and, unless empty, a caption of that font size.
  Ref<GameObject> ButtonAt(const std::string& name, Vector2 at, Vector2 size, const std::string& caption,
                           int fontSize = 36) {
    auto go = Ui(name, canvas, at, size);
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    if (!caption.empty()) {
      auto label = Ui("Label", go, {0, 0}, size)->AddComponent<Text>();
      label->set_text(caption);
      label->set_fontSize(fontSize);
      label->set_alignment(TextAnchor::MiddleCenter);
    }
    return go;
  }
  // Fault kinds by object path.
  std::map<std::string, std::set<LayoutFault::Kind>> Faults(const LayoutAuditOptions& options = {}) {
    std::map<std::string, std::set<LayoutFault::Kind>> out;
    for (const LayoutFault& f : AuditLayout(options)) out[f.object].insert(f.kind);
    return out;
  }
  testing::ScopedEngine engine;
  Ref<GameObject> canvas;
};

using K = LayoutFault::Kind;

bool Has(const std::map<std::string, std::set<K>>& faults, const std::string& object, K kind) {
  const auto it = faults.find(object);
  return it != faults.end() && it->second.count(kind) != 0;
}

TEST_F(LayoutAuditTest, FindsWhatAPersonCouldNotReadOrTap) {
  if (!render::FontAvailable()) GTEST_SKIP() << "no font on this machine";
  ButtonAt("Play", {0, 0}, {400, 120}, "Play");
  ButtonAt("Off", {900, 0}, {400, 120}, "Off the edge");            // half past the right edge
  ButtonAt("Blank", {0, -300}, {300, 100}, "");              // no caption
  ButtonAt("Tiny", {-600, 300}, {300, 100}, "Tiny", 14);     // 14 units: 9 px at 1280x720
  ButtonAt("Left", {-600, -300}, {300, 100}, "Left");
  ButtonAt("Right", {-420, -300}, {300, 100}, "Right");      // overlaps Left by 120 units
  ButtonAt("Under", {600, 300}, {300, 100}, "Under");
  Ui("Badge", canvas, {600, 300}, {80, 80})->AddComponent<Image>();  // a small picture over its middle
  ButtonAt("Smallest", {0, 300}, {300, 100}, "Just", 22);   // 22 units: 14.7 px, the smallest allowed
  ButtonAt("Long", {0, -150}, {160, 100}, "Unbreakable");   // one word wider than its button
  ButtonAt("Cut", {300, -150}, {300, 40}, "Two lines of words, one cut below the box", 30);
  auto deaf = ButtonAt("Deaf", {-600, 0}, {300, 100}, "Deaf");          // shown, but lets every tap through
  deaf->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
  const auto faults = Faults();
  SCOPED_TRACE(AuditLayoutText());
  EXPECT_EQ(faults.count("Canvas/Play"), 0u);
  EXPECT_TRUE(Has(faults, "Canvas/Off", K::OffScreen));
  EXPECT_TRUE(Has(faults, "Canvas/Blank", K::NoCaption));
  EXPECT_TRUE(Has(faults, "Canvas/Tiny/Label", K::SmallText));
  EXPECT_TRUE(Has(faults, "Canvas/Off/Label", K::TextOffScreen));
  EXPECT_EQ(faults.count("Canvas/Smallest/Label"), 0u);
  EXPECT_TRUE(Has(faults, "Canvas/Long/Label", K::TextDoesNotFit));
  EXPECT_TRUE(Has(faults, "Canvas/Cut/Label", K::TextDoesNotFit));
  EXPECT_EQ(faults.count("Canvas/Play/Label"), 0u);
  EXPECT_TRUE(Has(faults, "Canvas/Left", K::Overlap));
  EXPECT_TRUE(Has(faults, "Canvas/Under", K::Blocked));
  EXPECT_TRUE(Has(faults, "Canvas/Deaf", K::Blocked));
  for (const LayoutFault& f : AuditLayout()) EXPECT_FALSE(f.Describe().empty());
}

// A caption with a control drawn over most of its words, or over a few of
// its letters from top to bottom, cannot be read; one drawn over a control,
// or a control that only touches its words' edge, can.
TEST_F(LayoutAuditTest, FindsACaptionHiddenUnderAControlDrawnOverIt) {
  if (!render::FontAvailable()) GTEST_SKIP() << "no font on this machine";
  auto caption = [&](const std::string& name, Vector2 at) {
    auto text = Ui(name, canvas, at, {800, 80})->AddComponent<Text>();
    text->set_text("Tap a choice to begin");
    text->set_fontSize(36);
    text->set_alignment(TextAnchor::MiddleCenter);
  };
  caption("Hidden", {0, 300});
  ButtonAt("Over", {0, 290}, {600, 76}, "Over");
  ButtonAt("Below", {0, 0}, {600, 76}, "Below");
  caption("OnTop", {0, 0});
  caption("Touched", {0, -300});
  ButtonAt("Edge", {0, -352}, {600, 76}, "Edge");  // reaches a few units into the words' box
  // A small button over the line's last letters, top to bottom: a sixth of
  // the words, but those letters cannot be read.
  caption("EndHidden", {0, -150});
  ButtonAt("Corner", {170, -150}, {60, 100}, "X");
  LayoutAuditOptions hidden;
  hidden.hiddenText = true;
  const auto faults = Faults(hidden);
  SCOPED_TRACE(AuditLayoutText(hidden));
  EXPECT_FALSE(Has(Faults(), "Canvas/Hidden", K::TextCovered)) << "only when asked";
  EXPECT_TRUE(Has(faults, "Canvas/Hidden", K::TextCovered));
  EXPECT_FALSE(Has(faults, "Canvas/OnTop", K::TextCovered));
  EXPECT_FALSE(Has(faults, "Canvas/Touched", K::TextCovered));
  EXPECT_TRUE(Has(faults, "Canvas/EndHidden", K::TextCovered));
  EXPECT_FALSE(Has(faults, "Canvas/Over/Label", K::TextCovered));
  // A dialog over the whole screen: what lies under its shade is not meant
  // to be read, even under the dialog's own button.
  auto shade = Ui("Shade", canvas, {0, 0}, {1920, 1080});
  shade->AddComponent<Image>()->set_color({0, 0, 0, 0.6f});
  auto dialog = ButtonAt("Dialog", {0, 300}, {600, 76}, "Yes");
  dialog->transform()->SetParent(shade->transform(), true);
  EXPECT_FALSE(Has(Faults(hidden), "Canvas/Hidden", K::TextCovered));
}

TEST_F(LayoutAuditTest, ADialogsShadeCoversTheScreenBelowWithoutAFault) {
  if (!render::FontAvailable()) GTEST_SKIP() << "no font on this machine";
  ButtonAt("Below", {0, 0}, {400, 120}, "Below");
  auto dialog = Ui("Dialog", canvas, {0, 0}, {1920, 1080});
  dialog->AddComponent<Image>()->set_color({0, 0, 0, 0.5f});
  // The dialog's frame takes taps too, and lies over the button below.
  Ui("Frame", dialog, {0, 0}, {800, 500})->AddComponent<Image>();
  auto yes = Ui("Yes", dialog, {-200, -200}, {300, 100});
  yes->AddComponent<Image>();
  yes->AddComponent<Button>();
  auto label = Ui("Label", yes, {0, 0}, {300, 100})->AddComponent<Text>();
  label->set_text("Yes");
  label->set_fontSize(40);
  EXPECT_TRUE(Faults().empty());
  // The same text at 2048x1536 keeps its proportion: still large enough.
  Screen::SetResolution(2048, 1536);
  EXPECT_TRUE(Faults().empty());
}

}  // namespace
}  // namespace platform
