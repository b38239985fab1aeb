// The flying token, the spawner, the card reward notice, the confetti pieces
// and the field reader: timings, end states and the refill counter.
#include "game/panels/reward_effects.h"

#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/records/setup_entry.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace cfg = reward_config;
using platform::GameObject;
using platform::Ref;

// The waits below are whole numbers of these 0.02 s frames.
constexpr float kFrame = 0.02f;
// Adding 0.5 rounds to the nearest frame count: 0.4 s gives 20 frames even if the division comes
// out just below 20.
void Wait(float seconds) { platform::Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

class RewardEffectsTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  static inline int bursts = 0;

  void SetUp() override {
    bursts = 0;
    // SpawnBurst loads its prefab under this name; without the registration the bursts would have
    // nothing to copy.
    platform::Resources::RegisterPrefab(std::string(cfg::kBurstPrefab), [] {
      ++bursts;  // the prefab is built once; copies are counted below
      return GameObject::New("Burst");
    });
  }
  // Counts by the name that copies carry, so the prefab object itself is left out.
  static int LiveBursts() {
    int n = 0;
    for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>())
      if (t->gameObject()->name() == "Burst(Clone)") ++n;
    return n;
  }
  // Image and CanvasGroup are added because ShowIndex and the fade look them up on the token's own
  // object.
  static Ref<OptionSwitcher> Token() {
    auto o = GameObject::NewUI("Token");
    o->AddComponent<platform::Image>();
    o->AddComponent<platform::CanvasGroup>();
    return o->AddComponent<OptionSwitcher>();
  }
  static platform::LTSpline Path() { return platform::LTSpline({{0, 0, 0}, {0, 0, 0}, {100, 50, 0}, {200, 0, 0}, {200, 0, 0}}); }
};

TEST_F(RewardEffectsTest, TheTokenShowsOnlySpritesItHas) {
  auto token = Token();
  token->sprites = {platform::Sprite::Create(platform::Texture2D::New(2, 2), platform::Rect(0, 0, 2, 2), {0.5f, 0.5f}),
                    platform::Sprite::Create(platform::Texture2D::New(4, 4), platform::Rect(0, 0, 4, 4), {0.5f, 0.5f})};
  const auto image = token->GetComponent<platform::Image>();
  // Below the range, exactly the size, and well beyond it. These run before the valid index, while
  // the image still has no override, so any sprite set by mistake would show.
  for (int index : {-1, 2, 7}) {
    token->ShowIndex(index);
    EXPECT_EQ(image->overrideSprite(), nullptr) << index;
  }
  token->ShowIndex(1);
  EXPECT_EQ(image->overrideSprite(), token->sprites[1]);
}

TEST_F(RewardEffectsTest, ARewardedFlightAddsOneRefillUnitUpToFifteen) {
  struct Case {
    bool stored;
    int before;
    bool reward;
    int after;
  };
  // Each case reads stored, before, reward, after. In the first one nothing is stored, so its 0 is
  // ignored and the default of 10 becomes 11.
  for (const Case& c : {Case{false, 0, true, 11}, Case{true, 15, true, 15}, Case{true, 3, true, 4},
                        Case{true, -4, true, 0}, Case{true, 7, false, 7}}) {
    // The cases share one store, so a counter left by the previous case must go first.
    app::ProtectedPrefs::Store().Backend().DeleteAll();
    if (c.stored) app::ProtectedPrefs::SetInt(std::string(cfg::kRefillCounterKey), c.before);
    auto token = Token();
    token->StartRoutine(Path(), c.reward);
    EXPECT_EQ(LiveBursts(), 1);  // the first burst at once
    // The first burst lasts 0.125 + 0.25 = 0.375 s and is gone by 0.4 s.
    Wait(0.4f);
    EXPECT_EQ(LiveBursts(), 0);
    // Now at 1.3 s: the flight ended at 1.25 s, and the second burst lives until about 1.625 s.
    Wait(0.9f);  // the token fades, then the second burst
    EXPECT_EQ(LiveBursts(), 1);
    const bool storedNow = app::ProtectedPrefs::HasKey(std::string(cfg::kRefillCounterKey));
    // A flight without reward must not create the key.
    EXPECT_EQ(storedNow, c.stored || c.reward);
    if (storedNow) {
      EXPECT_EQ(app::ProtectedPrefs::GetInt(std::string(cfg::kRefillCounterKey)), c.after);
    }
    // At 1.8 s the whole routine is over, and the token compares equal to null once destroyed.
    Wait(0.5f);
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(LiveBursts(), 0);
  }
}

TEST_F(RewardEffectsTest, TheSpawnerMakesFourBurstsOfFiveEveryCycleUntilStopped) {
  auto spawner = GameObject::New("Spawner")->AddComponent<TimedSpawner>();
  spawner->prefab = GameObject::New("Piece");
  spawner->prefab->SetActive(false);
  // The spawner parents its copies to itself, so its child count is the number of pieces.
  auto pieces = [&] { return spawner->transform()->childCount(); };
  spawner->Begin();
  // The routine runs up to its first wait inside Begin, so five pieces exist without a frame
  // passing.
  EXPECT_EQ(pieces(), 5);
  struct Step {
    float wait;
    int count;
  };
  // The checks fall at about 0.21, 0.41, 0.61, 1.61 and 3.91 s. The fourth lies in the pause; the
  // fifth comes just after the new cycle at 3.8 s and before its second burst at 4.0 s.
  for (const Step& s : {Step{0.21f, 10}, Step{0.2f, 15}, Step{0.2f, 20}, Step{1.0f, 20}, Step{2.3f, 25}}) {
    Wait(s.wait);
    EXPECT_EQ(pieces(), s.count);
  }
  spawner->StopSpawning();
  // Longer than a full cycle of 3.8 s, so a routine still alive would have added pieces.
  Wait(5.0f);
  EXPECT_EQ(pieces(), 25);
}

class RewardNoticeTest : public RewardEffectsTest {
 protected:
  Ref<LanguageScaledLabel> notice;
  Ref<platform::Text> shadow;
  Ref<TimedSpawner> spawner;

  void SetUp() override {
    // The override replaces the base set-up, which therefore has to be called by name.
    RewardEffectsTest::SetUp();
    app::Localization::SetCurrentLanguage(std::string(board_config::kFirstLanguage));
    auto list = GameObject::New("Entries")->AddComponent<SetupEntryList>();
    SetupEntry rare, plain;
    rare.name = "Night_Owl";
    // The flag selects the first headline; the plain entry has neither flag nor texture.
    rare.flagged = true;
    rare.itemTexture = platform::Texture2D::New(6, 6);
    plain.name = "Hare";
    // The list holds copies, so both entries must be complete before this line.
    list->entries = {rare, plain};
    auto o = GameObject::NewUI("Notice");
    notice = o->AddComponent<LanguageScaledLabel>();
    notice->noticeGroup = o->AddComponent<platform::CanvasGroup>();
    notice->badge = GameObject::NewUI("Badge");
    notice->cardImage = GameObject::NewUI("Card")->AddComponent<platform::Image>();
    notice->headlineText = GameObject::NewUI("Headline")->AddComponent<platform::Text>();
    shadow = GameObject::NewUI("Shadow")->AddComponent<platform::Text>();
    // As first child of the headline, this text should receive the same words.
    shadow->transform()->SetParent(notice->headlineText->transform(), false);
    auto close = GameObject::NewUI("Close");
    close->AddComponent<platform::Image>();
    // Starts unusable, so a usable button later proves that the show got to its end.
    close->AddComponent<platform::CanvasGroup>()->set_interactable(false);
    notice->closeButton = close->AddComponent<platform::Button>();
    spawner = GameObject::New("Spawner")->AddComponent<TimedSpawner>();
    spawner->prefab = GameObject::New("Piece");
    spawner->prefab->SetActive(false);
    notice->spawners = {spawner};
    notice->cardList = list;
    // OnEnable does nothing while closeButton is null, so it is called here once the button is
    // assigned.
    notice->OnEnable();
    // Lets Start run, which hides the group and shrinks badge and card, before a test begins a
    // show.
    platform::Engine::Step();
  }
  bool CloseUsable() const { return notice->closeButton->GetComponent<platform::CanvasGroup>()->interactable(); }
};

TEST_F(RewardNoticeTest, TheNoticePopsInWithTheHeadlineOfTheCardsGroup) {
  EXPECT_EQ(notice->noticeGroup->alpha(), 0.0f);
  // Differs from the stored \"Night_Owl\" in case and separator, so it is found only through the
  // normalised form.
  notice->ShowCardNotice("night owl");
  EXPECT_EQ(notice->headlineText->text(), cfg::kFirstHeadlineFirstLanguage);
  EXPECT_EQ(shadow->text(), cfg::kFirstHeadlineFirstLanguage);
  ASSERT_NE(notice->cardImage->overrideSprite(), nullptr);
  // The last step of the show comes at 1.75 s, when the card has also finished growing.
  Wait(2.3f);
  EXPECT_NEAR(notice->noticeGroup->alpha(), 0.85f, 1e-3f);
  EXPECT_NEAR(notice->badge->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(notice->cardImage->transform()->localScale().x, 0.6f, 1e-3f);
  EXPECT_TRUE(CloseUsable());
  EXPECT_GT(spawner->transform()->childCount(), 0);

  // In the second language, any card outside the fourth group gets the second headline.
  app::Localization::SetCurrentLanguage(std::string(board_config::kSecondLanguage));
  // No wait is needed before the check, because the headline is chosen and set before the
  // routine's first wait.
  notice->ShowCardNotice("HARE");
  EXPECT_EQ(notice->headlineText->text(), cfg::kSecondHeadlineSecondLanguage);
}

TEST_F(RewardNoticeTest, ClosingMidwayStopsTheShowAndPlaysTheWholeClose) {
  notice->ShowCardNotice("Hare");
  Wait(0.8f);  // inside the show: the badge is still growing
  notice->Close();
  EXPECT_FALSE(CloseUsable());
  // This is 1.8 s after the show began, past the 1.75 s mark where a show still running would have
  // started the spawner and enabled the button. The close has just finished shrinking the badge.
  Wait(1.0f);
  EXPECT_NEAR(notice->badge->transform()->localScale().x, 0.0f, 1e-3f);
  EXPECT_EQ(spawner->transform()->childCount(), 0);  // the show never reached the spawners
  EXPECT_FALSE(CloseUsable());
  // 1.35 s after Close, beyond the 1.25 s that the closing routine takes.
  Wait(0.35f);
  EXPECT_EQ(notice, nullptr);
}

TEST_F(RewardEffectsTest, ConfettiFliesOutWithinItsRangesDropsAndGoes) {
  std::vector<Ref<ConfettiPiece>> pieces;
  for (int i = 0; i < 20; ++i) {
    auto o = GameObject::NewUI("Confetti");
    o->AddComponent<platform::Image>();
    o->AddComponent<platform::CanvasGroup>();
    pieces.push_back(o->AddComponent<ConfettiPiece>());
  }
  // One step runs Start, which draws the random values checked below.
  platform::Engine::Step(kFrame);
  for (const auto& p : pieces) {
    EXPECT_GE(p->distance, 500.0f);
    EXPECT_LE(p->distance, 750.0f);
    EXPECT_GE(p->angle, 45.0f);
    EXPECT_LE(p->angle, 135.0f);
    EXPECT_GE(p->duration, 0.5f);
    EXPECT_LE(p->duration, 0.6f);
    EXPECT_EQ(p->GetComponent<platform::Image>()->color().a, 1.0f);
    const auto scale = p->transform()->localScale();
    EXPECT_GE(scale.x, 0.1f);
    EXPECT_LE(scale.y, 0.5f);
  }
  const auto p = pieces[0];
  // The flight is over and the drop has hardly begun; its slow start keeps the piece within one
  // unit of the drawn distance.
  Wait(p->duration + 0.03f);
  const platform::Vector3 out = p->transform()->localPosition();
  EXPECT_NEAR(out.magnitude(), p->distance, 1.0f);
  // At 1.8 of 2 s the drop has covered 0.9 * 0.9 * 125, about 101 units, which lies between the
  // two bounds below, and the alpha is near 0.1.
  Wait(1.8f);  // most of the way down, most of the way faded
  EXPECT_LT(p->GetComponent<platform::CanvasGroup>()->alpha(), 0.2f);
  EXPECT_LT(p->transform()->localPosition().y, out.y - 90.0f);
  EXPECT_GT(p->transform()->localPosition().y, out.y - 125.5f);
  // Enough for every piece, although their flight times differ by up to 0.1 s.
  Wait(0.8f);
  for (const auto& piece : pieces) EXPECT_EQ(piece, nullptr);
}

TEST_F(RewardEffectsTest, TheFieldReaderAnswersOnlyForKnownFieldsOfItsType) {
  auto token = Token();
  // Three null sprites are enough, since the reader reports only the size.
  token->sprites.resize(3);
  EXPECT_EQ(ReflectionInvoker::GetFieldText(token.get(), "sprites"), "3 sprites");
  EXPECT_EQ(ReflectionInvoker::GetFieldText(token.get(), ""), "");
  EXPECT_EQ(ReflectionInvoker::GetFieldText(token.get(), "nothing"), "");
  // A valid field name on an object of another type must still give the empty text.
  auto other = GameObject::New("Other")->AddComponent<SceneMarkerC>();
  EXPECT_EQ(ReflectionInvoker::GetFieldText(other.get(), "sprites"), "");
}

}  // namespace
}  // namespace game
