// The animated decorations at the ends of their tweens and waits: the intro
// spin with and without its frames, the cycling label, the pulse and its
// scatter, the entrance bounces, the idle bob, the dying light, the noise
// flicker and the scale fitted to the grandparent.
#include "game/panels/decorations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"

namespace game {
namespace {

namespace cfg = decorations_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

class DecorationsTest : public ::testing::Test {
 protected:
  // Steps the engine in 10 ms frames up to an absolute test time, not by a duration; a time
  // already reached does nothing. The half-frame margin absorbs rounding in the running sum, so
  // RunTo(0.02f) from zero takes exactly two steps.
  void RunTo(float seconds) {
    while (elapsed + 0.005f < seconds) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  }
  // GoogleTest builds a new fixture for each test, so the engine scope and the elapsed count start
  // afresh together.
  platform::testing::ScopedEngine engine;
  float elapsed = 0.0f;
};

TEST_F(DecorationsTest, TheIntroSpinCrossFadesItsFourFramesTurnsAndMirrors) {
  auto go = GameObject::NewUI("Hourglass");
  auto spin = go->AddComponent<IntroSpinAnimation>();
  for (int i = 0; i < 4; ++i) spin->frames.push_back(GameObject::NewUI("Frame")->AddComponent<platform::CanvasGroup>());
  RunTo(0.02f);
  EXPECT_EQ(go->transform()->localScale(), (Vector3{0.1f, 0.1f, 0.1f}));
  EXPECT_NEAR(spin->frames[0]->alpha(), 1.0f, 0.05f);
  // The first cross-fade ends at 0.4 s; the extra 0.03 s allows for waits and tweens landing on
  // frame boundaries.
  RunTo(0.43f);
  EXPECT_NEAR(spin->frames[0]->alpha(), 0.0f, 0.02f);
  EXPECT_NEAR(spin->frames[1]->alpha(), 1.0f, 0.02f);
  // Three fades of 0.4 s finish at about 1.2 s, just as the turn begins.
  RunTo(1.25f);
  EXPECT_NEAR(spin->frames[2]->alpha(), 0.0f, 0.02f);
  EXPECT_NEAR(spin->frames[3]->alpha(), 1.0f, 0.02f);
  // Falls between the flip at about 1.35 s and the reset at about 1.6 s, the span in which x is
  // negative.
  RunTo(1.45f);  // mirrored by the zero-length scale tween
  EXPECT_NEAR(go->transform()->localScale().x, -0.1f, 1e-4f);
  RunTo(1.66f);  // the next cycle has begun: the first frame shows again
  // The new fade is already some 0.06 s old. Eased in quadratically, it has taken off about 0.15
  // squared, or 0.02, which the tolerance covers.
  EXPECT_NEAR(spin->frames[0]->alpha(), 1.0f, 0.05f);
}

TEST_F(DecorationsTest, WithThreeFramesTheSpinOnlyTurnsAndMirrorsEveryFourTenths) {
  auto go = GameObject::NewUI("Hourglass");
  auto spin = go->AddComponent<IntroSpinAnimation>();
  for (int i = 0; i < 3; ++i) spin->frames.push_back(GameObject::NewUI("Frame")->AddComponent<platform::CanvasGroup>());
  // A half-way alpha would be disturbed by any fade, so finding it unchanged at the end shows that
  // the cross-fade was skipped.
  spin->frames[1]->set_alpha(0.5f);
  int mirrors = 0;
  float lastX = 0.1f;
  for (int i = 0; i < 125; ++i) {
    RunTo(elapsed + 0.01f);
    const float x = go->transform()->localScale().x;
    // Counts changes from positive to negative, so a flip that lasts many frames counts once. The
    // reset at the start of a cycle makes x positive again and readies the next count.
    if (x < 0 && lastX > 0) ++mirrors;
    lastX = x;
  }
  // The flips come at roughly 0.15, 0.55 and 0.95 s; a fourth would not be due until after 1.35 s.
  EXPECT_EQ(mirrors, 3);  // 1.25 s: cycles of 0.4 s and a frame
  EXPECT_FLOAT_EQ(spin->frames[1]->alpha(), 0.5f);
}

TEST_F(DecorationsTest, TheLabelCyclesItsThreeTexts) {
  auto go = GameObject::NewUI("Label");
  auto text = go->AddComponent<platform::Text>();
  go->AddComponent<CyclingTextLabel>();
  // The third text stays up from 1 s to 2 s, twice as long as the others, so it is sampled near
  // both ends before the wrap to the first.
  const struct { float at; int text; } table[] = {{0.2f, 0}, {0.7f, 1}, {1.2f, 2}, {1.9f, 2}, {2.1f, 0}};
  for (const auto& row : table) {
    RunTo(row.at);
    EXPECT_EQ(text->text(), cfg::kCyclingTexts[static_cast<std::size_t>(row.text)]) << row.at;
  }
}

TEST_F(DecorationsTest, ThePulseSettlesAtSevenTenthsAndTheScatterEndsWithTheObject) {
  auto go = GameObject::NewUI("Pulse");
  auto pulse = go->AddComponent<PulseScatterEffect>();
  auto piece = GameObject::NewUI("Piece");
  auto pieceGroup = piece->AddComponent<platform::CanvasGroup>();
  pulse->piecesB.push_back(piece->GetComponent<platform::RectTransform>());  // burst A has no pieces
  // Starting bounds outside the possible range make the first sample replace both.
  float lo = 10, hi = -10;
  // Stops short of 1 s so that the samples come from the pulse and not from the settled scale.
  while (elapsed < 0.95f) {
    RunTo(elapsed + 0.01f);
    lo = std::min(lo, go->transform()->localScale().x);
    hi = std::max(hi, go->transform()->localScale().x);
  }
  // The limits are 0.7 plus and minus the pulse's 0.05 swing.
  EXPECT_GE(lo, 0.65f - 1e-4f);
  EXPECT_LE(hi, 0.75f + 1e-4f);
  RunTo(1.1f);
  EXPECT_TRUE(pulse->settled);
  EXPECT_EQ(go->transform()->localScale(), (Vector3{0.7f, 0.7f, 0.7f}));
  RunTo(2.3f);  // burst B at 1.135 s: moved 400..500 in 1 s
  // The piece starts at the origin, so its distance from there is the distance thrown, whatever
  // the random direction.
  const float d = piece->GetComponent<platform::RectTransform>()->position().magnitude();
  EXPECT_GE(d, 399.0f);
  EXPECT_LE(d, 501.0f);
  // The fade waits 1 s after the burst and takes another, ending at about 3.1 s.
  RunTo(3.3f);
  EXPECT_NEAR(pieceGroup->alpha(), 0.0f, 1e-3f);
  // The waits of 1, 0.125 and 4 s put the destruction at about 5.125 s, so the checks sit on
  // either side of it.
  RunTo(5.1f);
  EXPECT_NE(GameObject::Find("Pulse"), nullptr);
  RunTo(5.25f);
  EXPECT_EQ(GameObject::Find("Pulse"), nullptr);
}

TEST_F(DecorationsTest, TheEntranceLandsEachPartWithABounceSound) {
  auto go = GameObject::New("Sign");
  auto element = go->AddComponent<BouncingElement>();
  element->swingPart = GameObject::New("Swing");
  element->swingPart->transform()->set_localPosition({2, 0, 0});
  element->dropPart = GameObject::New("Drop");
  element->dropPart->transform()->set_position({0, 1, 0});
  RunTo(0.02f);
  // The slide is already under way after two frames, hence the wide tolerance. The drop is still
  // in its 0.6 s delay, so its height can be checked tightly.
  EXPECT_NEAR(element->swingPart->transform()->localPosition().x, -13.0f, 1.0f);
  EXPECT_NEAR(element->dropPart->transform()->position().y, 6.1f, 1e-4f);
  // Pairs of times bracket the landings at 0.4 s (slide), 0.8 s (tilt) and 1.2 s (drop), so a
  // sound that came early or late would fail.
  const struct { float at; int boings; } table[] = {{0.39f, 0}, {0.43f, 1}, {0.8f, 1}, {0.84f, 2}, {1.2f, 2}, {1.24f, 3}};
  for (const auto& row : table) {
    RunTo(row.at);
    EXPECT_EQ(element->boings, row.boings) << row.at;
  }
  EXPECT_NEAR(element->swingPart->transform()->localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(element->swingPart->transform()->localEulerAngles().z, 0.0f, 0.05f);
  EXPECT_NEAR(element->dropPart->transform()->position().y, 1.0f, 1e-4f);
  const auto& samples = BouncingElement::BoingSamples();
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(cfg::kBoingSeconds * cfg::kBoingSampleRate));
  // The first 200 samples cover about 18 ms.
  EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + 200), 0.5f);  // loud at first
  // Sample 3500 lies at about 0.317 s, just past the volume curve's zero at 0.3098 s.
  for (std::size_t i = 3500; i < 3600; ++i) EXPECT_LT(std::abs(samples[i]), 0.01f);  // silent near 0.31 s
}

TEST_F(DecorationsTest, TheIdleBobKeepsItsPoseWithNoSettingsAndSpinsSteadily) {
  auto still = GameObject::New("Still");
  still->transform()->set_localPosition({1, 2, 3});
  still->AddComponent<IdleBob>();
  auto spinning = GameObject::New("Spinning");
  auto bob = spinning->AddComponent<IdleBob>();
  bob->rotationSpeed = {0, 10, 0};
  bob->positionAmplitude = {0, 0.5f, 0};
  bob->positionFrequency = {0, 1, 0};  // half a wave a second
  RunTo(1.01f);
  EXPECT_EQ(still->transform()->localPosition(), (Vector3{1, 2, 3}));
  // The bob works from engine time, so the expected values use the same clock and not the
  // fixture's own sum.
  const float t = platform::Time::time();
  EXPECT_NEAR(spinning->transform()->localEulerAngles().y, 10.0f * t, 1e-3f);
  // The slack is small because the same formula is evaluated: a frequency of 1 gives sin(pi * t),
  // which has just passed its half wave here.
  EXPECT_NEAR(spinning->transform()->localPosition().y, 0.5f * std::sin(platform::Mathf::PI * t), 1e-4f);
}

TEST_F(DecorationsTest, TheLightFadesForASecondAndItsObjectGoes) {
  auto go = GameObject::New("Flash");
  auto light = go->AddComponent<platform::Light>();
  go->AddComponent<LightFlicker>();
  RunTo(0.5f);
  // Half a second takes 10 off the starting 20; the tolerance is one and a half steps of 0.2.
  EXPECT_NEAR(light->intensity(), 10.0f, 0.3f);
  float last = light->intensity();
  // The time limit ends the loop even if the object is never destroyed.
  while (GameObject::Find("Flash") != nullptr && elapsed < 2.0f) {
    // Read before stepping, so after the loop this holds the brightness from just before the step
    // that removed the object.
    last = light->intensity();
    RunTo(elapsed + 0.01f);
  }
  EXPECT_LT(elapsed, 1.05f);
  EXPECT_EQ(GameObject::Find("Flash"), nullptr);
  // The frame before the last one left a last step's worth (0.2 at 10 ms),
  // so the last one went below 0.
  EXPECT_GT(last, 0.0f);
  EXPECT_LE(last, 0.21f);
}

TEST_F(DecorationsTest, TheNoiseFlickersTheScaleBetweenThreeAndFourAndKeepsTheAlpha) {
  auto go = GameObject::NewUI("Glow");
  auto group = go->AddComponent<platform::CanvasGroup>();
  go->AddComponent<NoiseFlicker>();
  float lo = 10, hi = 0;
  // Three seconds at the default speed cover 18 units of noise, enough for the scale to vary
  // visibly.
  for (int i = 0; i < 300; ++i) {
    RunTo(elapsed + 0.01f);
    lo = std::min(lo, go->transform()->localScale().x);
    hi = std::max(hi, go->transform()->localScale().x);
    // The default alpha amplitude is 0, so the noise drops out and the base alpha must come
    // through on every frame.
    EXPECT_FLOAT_EQ(group->alpha(), 0.35f);
  }
  // The 0.1 margins allow for noise that strays slightly outside 0..1.
  EXPECT_GE(lo, 2.9f);
  EXPECT_LE(hi, 4.1f);
  // Without this, a scale that never moved would pass the two range checks.
  EXPECT_GT(hi - lo, 0.2f);
}

TEST_F(DecorationsTest, TheScaleIsDividedByFiveSixthsOfTheGrandparentsAfterATenth) {
  auto grand = GameObject::New("Grand");
  // Five sixths of these scales are 1, 2 and 0.5, so a child at 2 on each axis ends at 2, 1 and 4.
  // Different axes show that each is divided by its own factor.
  grand->transform()->set_localScale({1.2f, 2.4f, 0.6f});
  auto parent = GameObject::New("Parent");
  parent->transform()->SetParent(grand->transform(), false);
  auto child = GameObject::New("Child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->set_localScale({2, 2, 2});
  child->AddComponent<ScaleToParent>();
  RunTo(0.05f);
  // The routine is still in its 0.1 s wait, so the scale must not have changed yet.
  EXPECT_EQ(child->transform()->localScale(), (Vector3{2, 2, 2}));
  RunTo(0.15f);
  const Vector3 s = child->transform()->localScale();
  EXPECT_NEAR(s.x, 2.0f, 1e-4f);
  EXPECT_NEAR(s.y, 1.0f, 1e-4f);
  EXPECT_NEAR(s.z, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace game
