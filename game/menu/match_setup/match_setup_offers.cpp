// The cards a match may use: the offered set (online and second local mode),
// the random draws of the confirm handler, the confirm handler itself, the
// featured card of the week and the two orderings of the entry list.
#include <algorithm>
#include <ctime>

#include "game/menu/match_setup/featured_card_panel.h"
#include "app/pref_names.h"
#include "game/menu/match_setup/local_clock.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "game/panels/panel_fader.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/system/culture.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::Ref;

namespace match_setup {

namespace {
// Holds the one function object that the getter and the setter below share. It is created on the
// first call and is empty until a source is set, which is why CurrentLocalDate tests it before
// calling it.
std::function<LocalDate()>& Source() {
  static std::function<LocalDate()> source;
  return source;
}
}  // namespace

// A source that has been set takes the place of the system clock. tm_yday counts from 0, so one is
// added and 1 January gives day 1; the hour runs from 0 to 23.
LocalDate CurrentLocalDate() {
  if (Source()) return Source()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_yday + 1, local.tm_hour};
}

// Setting an empty function brings the system clock back.
void SetLocalDateSource(std::function<LocalDate()> source) { Source() = std::move(source); }

}  // namespace match_setup

namespace {

bool IsPinned(const SetupEntry& e) { return e.name == cfg::kPinnedEntry; }

// An entry must first be offerable: available by default or, in the second local mode, anything
// but the no-card entry. Its own category then always matches. The any category also takes every
// entry except the pinned one, and the extra category takes every entry whose category is neither
// empty nor the base one.
bool Qualifies(const SetupEntry& e, const std::string& category, bool secondLocal) {
  const bool offerable = e.availableByDefault || (secondLocal && e.name != cfg::kNoCardEntry);
  if (!offerable) return false;
  if (e.category == category) return true;
  if (category == cfg::kAnyCategory && !IsPinned(e)) return true;
  return category == cfg::kExtraCategory && !e.category.empty() && e.category != cfg::kBaseCategory;
}

}  // namespace

// n counts from zero. With qualifying entries at positions 2, 5 and 9, n = 1 gives 5 and n = 3
// gives -1. Each call scans from the start, so the result holds only as long as the entries are
// not sorted again.
int MatchSetupScreen::FindNthOfCategory(const std::string& category, int n) const {
  const bool secondLocal = ModeIs(cfg::kSecondLocalMode);
  int counted = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    if (!Qualifies(entryList->entries[static_cast<std::size_t>(i)], category, secondLocal)) continue;
    if (counted == n) return i;
    ++counted;
  }
  return -1;
}

// Adds at most one entry to the offer. The count uses the same Qualifies test and mode as
// FindNthOfCategory, so each n below it finds an entry. Entries already offered are filtered out,
// so repeated calls never pick the same one twice.
void MatchSetupScreen::OfferRandomOfCategory(const std::string& category) {
  const bool secondLocal = ModeIs(cfg::kSecondLocalMode);
  int count = 0;
  for (const SetupEntry& e : entryList->entries) count += Qualifies(e, category, secondLocal) ? 1 : 0;
  platform::Debug::Log("set-up offer: " + category + " has " + std::to_string(count));
  // Draw among the qualifying entries not yet offered; when none is left the
  // offer stays smaller than its target.
  std::vector<int> remaining;
  for (int n = 0; n < count; ++n) {
    const int i = FindNthOfCategory(category, n);
    if (i == -1) continue;
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    if (!IsPinned(e) && !e.available) remaining.push_back(i);
  }
  if (remaining.empty()) {
    platform::Debug::LogWarning("set-up offer: nothing left to offer in " + category);
    return;
  }
  const int pick = remaining[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(remaining.size())))];
  SetupEntry& chosen = entryList->entries[static_cast<std::size_t>(pick)];
  chosen.available = true;
  platform::Debug::Log("set-up offer: " + chosen.name + " (" + chosen.category + ")");
}

// Adds up to the 12 cards that BuildList checks for: two base cards, then the pinned entry in a
// friend match or one extra card otherwise, then four extra and five of any category. The flags
// are cleared first because the draws skip entries that are already available. The any draws come
// last, since they could otherwise use up base or extra cards that the narrower draws need.
void MatchSetupScreen::BuildOnlineOffer() {
  for (SetupEntry& e : entryList->entries) e.available = false;
  OfferRandomOfCategory(S(cfg::kBaseCategory));
  OfferRandomOfCategory(S(cfg::kBaseCategory));
  if (FriendMatch() && !ModeIs(cfg::kSecondLocalMode)) {
    for (SetupEntry& e : entryList->entries)
      if (IsPinned(e)) e.available = true;
  } else {
    OfferRandomOfCategory(S(cfg::kExtraCategory));
  }
  for (int k = 0; k < 4; ++k) OfferRandomOfCategory(S(cfg::kExtraCategory));
  for (int k = 0; k < 5; ++k) OfferRandomOfCategory(S(cfg::kAnyCategory));
}

void MatchSetupScreen::BuildGroupOffer() {
  for (SetupEntry& e : entryList->entries) e.available = false;
  const int flaggedCount = static_cast<int>(
      std::count_if(entryList->entries.begin(), entryList->entries.end(), [](const SetupEntry& e) { return e.flagged; }));
  if (!GroupSwitchOn(0) && !GroupSwitchOn(1) && !GroupSwitchOn(2) && !GroupSwitchOn(3)) return;
  // Any of the first three switches asks for 12 cards. The flagged switch alone asks for as many
  // cards as there are flagged entries, so 7 of them give a target of 7. With all four off the
  // method has already returned and the offer stays empty.
  const int target = GroupSwitchOn(0) || GroupSwitchOn(1) || GroupSwitchOn(2) ? 12 : flaggedCount;
  if (target <= 0) return;
  const bool flaggedOn = GroupSwitchOn(3);
  // A flagged entry is let in by the flagged switch alone, whatever its group, and is kept out
  // while that switch is off even if its group is on.
  auto acceptable = [&](const SetupEntry& e) {
    if (e.available || e.name == cfg::kNoCardEntry || IsPinned(e) || (e.flagged && !flaggedOn)) return false;
    if (e.flagged && flaggedOn) return true;
    if (e.group == cfg::kBasicGroupName && GroupSwitchOn(0)) return true;
    if (e.group == cfg::kAdvancedGroupName && GroupSwitchOn(1)) return true;
    return e.group == cfg::kGentleGroupName && GroupSwitchOn(2);
  };
  // Draws among the acceptable entries still left, until the target is met
  // or nothing acceptable is left.
  for (int offered = 0; offered < target; ++offered) {
    // Collected anew for each draw, because the card just drawn is now available and no longer
    // acceptable.
    std::vector<int> remaining;
    for (int i = 0; i < EntryCount(); ++i)
      if (acceptable(entryList->entries[static_cast<std::size_t>(i)])) remaining.push_back(i);
    if (remaining.empty()) {
      platform::Debug::LogWarning("set-up offer: only " + std::to_string(offered) + " cards to offer");
      return;
    }
    SetupEntry& e = entryList->entries[static_cast<std::size_t>(
        remaining[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(remaining.size())))])];
    e.available = true;
    platform::Debug::Log("set-up offer: " + e.name);
  }
}

// Lists the entries that may be drawn next to the one at index. The names that entry excludes are
// compared in upper case, so their spelling may differ in case; without an entry at index nothing
// is blocked. Outside the online mode a candidate must also be in the current offer. With all four
// group switches off the result is empty.
std::vector<int> MatchSetupScreen::BuildRandomCandidates(int index) const {
  std::vector<std::string> blocked;
  if (const SetupEntry* basis = EntryAt(index))
    for (const std::string& name : basis->excludedPartners) blocked.push_back(Upper(name));
  const bool online = ModeIs(cfg::kOnlineMode);
  const bool flaggedOn = GroupSwitchOn(3);
  std::vector<int> result;
  for (int i = 0; i < EntryCount(); ++i) {
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    const std::string upper = Upper(e.name);
    if (std::find(blocked.begin(), blocked.end(), upper) != blocked.end()) continue;
    if (!e.availableByDefault || upper == cfg::kBlankEntry || IsRandomEntry(e) || (!e.available && !online)) continue;
    const bool admitted = (flaggedOn && e.flagged) || (GroupSwitchOn(0) && e.group == cfg::kBasicGroupName) ||
                          (GroupSwitchOn(1) && e.group == cfg::kAdvancedGroupName) ||
                          (GroupSwitchOn(2) && e.group == cfg::kGentleGroupName && !(e.flagged && !flaggedOn));
    if (admitted) result.push_back(i);
  }
  return result;
}

void MatchSetupScreen::ConfirmSetup() {
  const std::string mode = GameMode();
  // 1. Kept menu objects: the notice, and no match.
  if (mode == cfg::kMainMenuMode && app::prefs::IsOn(Stored(cfg::kKeepFlagKey), cfg::kSwitchOnText)) {
    // The popup is looked up by the name it is given below, so confirming again while it is open
    // does not stack a second one.
    if (GameObject::Find(cfg::kNoticePopup) == nullptr) {
      const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kNoticePopupPrefab));
      const std::vector<Ref<platform::Canvas>> canvases = platform::Object::FindObjectsOfType<platform::Canvas>();
      if (prefab != nullptr && !canvases.empty()) {
        const Ref<GameObject> popup = platform::Object::Instantiate(prefab, canvases.front()->transform());
        popup->set_name(S(cfg::kNoticePopup));
        LayOutNoticePopup(popup);
      } else {
        platform::Debug::LogError("set-up screen: no notice popup to show");
      }
    }
    PlayClick();
    return;
  }
  // 2. to 4.
  if (screenGroup != nullptr) screenGroup->gameObject()->SetActive(false);
  if (mode != cfg::kOnlineMode && cardPanel != nullptr) cardPanel->ShowPanel();
  // Here neither player's card is left to a draw, so the routine starts at once with both flags
  // false.
  if (!secondPlayerChooses && !(mode == cfg::kOnlineMode && FriendMatch())) {
    StartCoroutine(ConfirmSetupRoutine(false, false));
    return;
  }
  // 5.
  int randomIndex = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    if (Upper(entryList->entries[static_cast<std::size_t>(i)].name) == cfg::kRandomEntry) {
      randomIndex = i;
      break;
    }
  }
  bool drewFirst = false;
  // The entry whose exclusions limit player two's draw. It starts as the random entry and becomes
  // player one's card once that is known: if player one chose entry 4 and player two the random
  // item, the cards excluded by entry 4 are left out.
  int basis = randomIndex;
  // A draw for one player; false when no card may be drawn (the player then
  // keeps the choice shown).
  auto draw = [this](int player, int from, int& pick) {
    const std::vector<int> candidates = BuildRandomCandidates(from);
    platform::Debug::Log("set-up draw: " + std::to_string(candidates.size()) + " candidates");
    if (candidates.empty()) {
      platform::Debug::LogWarning("set-up draw: no card may be drawn for player " + std::to_string(player + 1));
      return false;
    }
    pick = candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
    // The player and the cursor are set before the selection is confirmed, so that both already
    // stand for this draw. When no second player chooses on this screen, only the label changes.
    choosingPlayer = player;
    cursorIndex = pick;
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(pick)];
    platform::Debug::Log("set-up draw: " + e.name);
    if (secondPlayerChooses) {
      ConfirmListSelection(pick, true);
    } else {
      SetCardLabel(e.name, DisplayText(e));
    }
    return true;
  };
  // 6. Player one.
  if (mode == cfg::kFirstLocalMode || playerOneChoice == randomIndex) {
    int pick = -1;
    if (draw(0, randomIndex, pick)) {
      drewFirst = true;
      basis = pick;
    }
  }
  // 7. Player two: never a card that player one's card excludes, whether
  // player one's card was drawn or chosen (an incompatible pair cannot be
  // played).
  if (!drewFirst && EntryAt(playerOneChoice) != nullptr) basis = playerOneChoice;
  if (mode != cfg::kFirstLocalMode && playerTwoChoice != randomIndex) {
    StartCoroutine(ConfirmSetupRoutine(drewFirst, false));
    return;
  }
  int pick = -1;
  // An empty candidate list does not stop the match: the flag stays false and the routine starts
  // with the choice shown.
  const bool drewSecond = draw(1, basis, pick);
  StartCoroutine(ConfirmSetupRoutine(drewFirst, drewSecond));
}

// Sorts the entries in its own order first, since the week's card is found by counting through
// them. The caller has to sort again before it hands out list positions.
void MatchSetupScreen::ShowFeaturedCard() {
  std::stable_sort(entryList->entries.begin(), entryList->entries.end(),
                   [](const SetupEntry& a, const SetupEntry& b) { return CompareForFeatured(a, b) < 0; });
  auto counted = [](const SetupEntry& e) {
    return e.availableByDefault && e.category != cfg::kBaseCategory && e.category != cfg::kCardDetailCategory &&
           !IsPinned(e) && !IsRandomEntry(e);
  };
  const int count =
      static_cast<int>(std::count_if(entryList->entries.begin(), entryList->entries.end(), counted));
  platform::Debug::Log("set-up featured: " + std::to_string(count) + " cards");
  if (count <= 0) {
    hasFeaturedRow = false;
    return;
  }
  // Whole weeks, taken round the number of counted cards. Day 100 gives week 14, and with 5 cards
  // 14 % 5 is 4, so the fourth counted card is stored. number is at least 1 when compared, so a
  // target of 0 stores nothing and the earlier card stays.
  const int week = CurrentLocalDate().dayOfYear / 7;
  const int target = week % count;
  int number = 0;
  for (const SetupEntry& e : entryList->entries) {
    if (!counted(e)) continue;
    if (++number == target) Store(cfg::kFeaturedCardKey, e.name);
  }
  // Removes the panels of earlier builds before the check below can return, so that none is left
  // standing when there is no card to feature.
  for (const GameObjectRef& old : GameObject::FindGameObjectsWithTag(cfg::kFeaturedPanelTag))
    platform::Object::Destroy(old);
  const std::string featured = Stored(cfg::kFeaturedCardKey);
  // In a year's first days no card is chosen and the last week's stays; on a
  // device that never stored one (or whose card is gone from the list) there
  // is nothing to feature, so the list goes without the row rather than
  // showing an empty panel above it.
  if (featured.empty() || std::none_of(entryList->entries.begin(), entryList->entries.end(),
                                       [&](const SetupEntry& e) { return e.name == featured; })) {
    platform::Debug::Log("set-up featured: no card to feature this week");
    hasFeaturedRow = false;
    featuredItem = nullptr;
    return;
  }
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kFeaturedPanelPrefab));
  const GameObjectRef parent = GameObject::Find(cfg::kFeaturedParent);
  if (prefab == nullptr || parent == nullptr) {
    platform::Debug::LogError("set-up featured: no panel or no place for it");
    return;
  }
  featuredItem = platform::Object::Instantiate(prefab, parent->transform());
  featuredItem->transform()->SetAsFirstSibling();
  if (const Ref<FeaturedCardPanel> panel = featuredItem->GetComponent<FeaturedCardPanel>())
    panel->Setup(featured, Ref<MatchSetupScreen>(this));
}

// Two pinned entries must compare equal: if each came before the other, the comparison would break
// the strict weak ordering that std::stable_sort requires. The rest go by e.name in the current
// culture, whatever language is shown.
int MatchSetupScreen::CompareForFeatured(const SetupEntry& a, const SetupEntry& b) {
  if (IsPinned(a)) return IsPinned(b) ? 0 : -1;
  if (IsPinned(b)) return 1;
  return platform::CultureInfo::CurrentCulture().Compare(a.name, b.name);
}

// Like CompareForFeatured, but orders by the name for the current language, so the list is
// alphabetical in English and in German; other languages use e.name.
int MatchSetupScreen::CompareForList(const SetupEntry& a, const SetupEntry& b) {
  if (IsPinned(a)) return IsPinned(b) ? 0 : -1;
  if (IsPinned(b)) return 1;
  // The explicit return type makes this hand back a reference into the entry, so the strings are
  // not copied at each comparison of the sort.
  auto shown = [](const SetupEntry& e) -> const std::string& {
    if (LanguageIsEnglish()) return e.englishName;
    if (LanguageIsGerman()) return e.germanName;
    return e.name;
  };
  return platform::CultureInfo::CurrentCulture().Compare(shown(a), shown(b));
}

}  // namespace game
