// The selection steps of the set-up screen: the random pair, the preview,
// the list items' frames, the card label and text; what a tap on a list
// item or the featured card's choose button makes of the choosing player's
// page; the incompatible cards, the card-group switches and the search.
#include <algorithm>
#include <cmath>

#include "game/effects/board_effects.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "rules/powers/drawing.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::Ref;

namespace {

// The search is case-sensitive, so callers upper-case what they compare. An empty part is found at
// position 0, which makes an empty query match any text.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The frame is the Image on the item's first child, not on the item itself. A null item, one
// without children or one whose first child has no Image is passed over, so callers may hand in
// the result of ItemObject unchecked.
void ShowFrame(const Ref<GameObject>& item, const Ref<platform::Sprite>& frame) {
  if (item == nullptr || item->transform()->childCount() == 0) return;
  if (const Ref<platform::Image> image = item->transform()->GetChild(0)->GetComponent<platform::Image>())
    image->set_sprite(frame);
}

}  // namespace

// --- the random pair ---

void MatchSetupScreen::PickRandomCards() {
  // Here the text serves to tell whether any group is on; which cards pass is decided below by
  // PassesStrictGroupTest.
  std::string selection;
  if (GroupSwitchOn(0)) selection += S(cfg::kBasicSelector);
  if (GroupSwitchOn(1)) selection += S(cfg::kAdvancedSelector);
  if (GroupSwitchOn(2)) selection += S(cfg::kGentleSelector);
  if (GroupSwitchOn(3)) selection += S(cfg::kFlaggedSelector);
  // With all four groups off nothing is drawn: both keys get the blank entry and the stored pair
  // of an earlier draw is gone.
  if (selection.empty()) {
    platform::Debug::Log("set-up screen: no card group, first card blank");
    Store(cfg::kFirstCardKey, cfg::kBlankEntry);
    platform::Debug::Log("set-up screen: no card group, second card blank");
    Store(cfg::kSecondCardKey, cfg::kBlankEntry);
    return;
  }
  // Only real cards of the groups that are on: never the random entry, the
  // tutorial's card-less entry or an entry without a power.
  const int count = EntryCount();
  // Holds positions in entryList, not names, so a later draw from this vector gives an index that
  // must be looked up once more to reach the entry.
  std::vector<int> admitted;
  for (int i = 0; i < count; ++i) {
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    if (IsDrawableCard(e) && PassesStrictGroupTest(e)) admitted.push_back(i);
  }
  if (Stored(cfg::kPairedDrawKey) == cfg::kGroupOnText) {
    // A pair the pairing table finds balanced, among the admitted cards
    // (the groups are this list's, not the rules' own sets). Without one the
    // entry draw below still gives a pair.
    std::vector<std::string> names;
    for (int i : admitted) names.push_back(entryList->entries[static_cast<std::size_t>(i)].name);
    std::vector<std::string> pair;
    // An exception from the paired draw is logged and leaves pair empty, so it ends the same way
    // as a draw that found nothing: control goes on to the single draws below.
    try {
      pair = rules::PickPairAmong(names, rules::PairingData::Builtin(), platform::Random::Range(0, 2147483647), 0.0,
                                  0.15);
    } catch (const std::exception& error) {
      platform::Debug::LogError(std::string("set-up screen: the paired draw failed: ") + error.what());
      pair.clear();
    }
    if (pair.size() >= 2) {
      platform::Debug::Log("set-up screen: paired first " + pair[0]);
      Store(cfg::kFirstCardKey, pair[1]);
      platform::Debug::Log("set-up screen: paired second " + pair[1]);
      Store(cfg::kSecondCardKey, pair[0]);
      return;
    }
    platform::Debug::LogWarning("set-up screen: no balanced pair among " + std::to_string(names.size()) +
                                " cards; two cards are drawn instead");
  }
  // Nothing has been stored yet at this point, so both keys keep their former values. The check
  // must also come before the draw, since an empty vector has no element to index.
  if (admitted.empty()) {
    platform::Debug::LogWarning("set-up screen: no card may be drawn; the stored cards stay");
    return;
  }
  // The size is the upper bound and is not itself a valid index: with 5 admitted cards the usable
  // positions are 0 to 4.
  const int a = admitted[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(admitted.size())))];
  const SetupEntry& first = entryList->entries[static_cast<std::size_t>(a)];
  Store(cfg::kFirstCardKey, first.name);
  // The second card is drawn from the same admitted cards, less those named in the first card's
  // excludedPartners. It is the first card's list that counts; the candidate's own list is not
  // read.
  std::vector<int> seconds;
  for (int i : admitted) {
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    bool pass = true;
    for (const std::string& p : first.excludedPartners) {
      if (e.name == p || (first.name != cfg::kPinnedEntry && e.name == first.name)) pass = false;
    }
    if (pass) seconds.push_back(i);
  }
  // The first card is already stored by now, so on this path the second key alone keeps its former
  // value.
  if (seconds.empty()) {
    platform::Debug::LogWarning("set-up screen: no second card may be drawn");
    return;
  }
  const int b = seconds[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(seconds.size())))];
  Store(cfg::kSecondCardKey, entryList->entries[static_cast<std::size_t>(b)].name);
}

// --- preview, frames, label, text ---

void MatchSetupScreen::ShowPreview(int index, bool immediate) {
  // The card image takes over the picture the preview has been showing, and this has to happen
  // before the preview changes: after SetPreviewPicture the old picture could no longer be copied.
  // With immediate the new picture is set within this call; otherwise pickIdle is cleared and a
  // coroutine receives the index.
  const Ref<platform::Image>& card = choosingPlayer == 0 ? playerOneCardImage : playerTwoCardImage;
  const Ref<platform::Image>& preview = choosingPlayer == 0 ? playerOnePreviewImage : playerTwoPreviewImage;
  if (card != nullptr && preview != nullptr) card->set_overrideSprite(preview->overrideSprite());
  if (immediate) {
    SetPreviewPicture(index);
    return;
  }
  pickIdle = false;
  StartCoroutine(S(cfg::kShowPortraitRoutine), index);
}

// Moves the frames from the item left behind to the one under the cursor. On entry
// lastHighlightIndex still names the former item and cursorIndex the new one. The choosing
// player's choice must already be updated, as ConfirmListSelection does through SetCurrentChoice,
// because the frames are picked by comparing against both choices.
void MatchSetupScreen::RefreshChoiceBadges() {
  const SetupEntry* highlighted = EntryAt(lastHighlightIndex);
  const bool bothMarks = lastHighlightIndex != -1 && highlighted != nullptr && HasCardMark(0, highlighted->name) &&
                         HasCardMark(1, highlighted->name);
  // The plain look depends on the entry being left: if it holds both card marks, its frame shows
  // that. The same picture is used for the item framed earlier for this player.
  const Ref<platform::Sprite> base = ResourceSprite(bothMarks ? cfg::kBothMarksFrame : cfg::kPlainFrame);
  // A reference, so the assignment further down updates the choosing player's own member and the
  // next call knows which item to reset.
  int& framed = choosingPlayer == 0 ? playerOneFramedIndex : playerTwoFramedIndex;
  ShowFrame(ItemObject(framed), base);
  if (lastHighlightIndex != -1) {
    const int h = lastHighlightIndex;
    // The item left behind keeps a frame if it is still somebody's choice. Example: player one
    // moves from item 2 to item 5 while player two holds item 2; item 2 then gets the
    // second-choice frame instead of the plain one.
    if (h != playerOneChoice && h != playerTwoChoice) {
      ShowFrame(ItemObject(h), base);
    } else if (h == playerOneChoice) {
      ShowFrame(ItemObject(h), ResourceSprite(cfg::kFirstChoiceFrame));
    } else {
      ShowFrame(ItemObject(h), ResourceSprite(cfg::kSecondChoiceFrame));
    }
  }
  // Must follow the block above, which needs the old index to restore the former item.
  lastHighlightIndex = cursorIndex;
  // Until both players have a choice no new frame is set and framed keeps its old index.
  // Afterwards the cursor's item gets the choosing player's frame, or the shared one if the other
  // player chose it too: with playerTwoChoice 3, player one picking 3 gives the shared frame and
  // picking 5 the first-choice frame.
  if (playerOneChoice != -1 && playerTwoChoice != -1) {
    framed = cursorIndex;
    const bool both = choosingPlayer == 0 ? cursorIndex == playerTwoChoice : cursorIndex == playerOneChoice;
    ShowFrame(ItemObject(cursorIndex),
              ResourceSprite(both ? cfg::kBothChoicesFrame
                                  : (choosingPlayer == 0 ? cfg::kFirstChoiceFrame : cfg::kSecondChoiceFrame)));
  }
}

// The two arguments go separate ways: displayText is what the label shows, while the upper-cased
// name is what is stored as the player's card. The store happens even if the label is missing. A
// Text on the label's parent gets the same wording, so the two cannot drift apart.
void MatchSetupScreen::SetCardLabel(const std::string& name, const std::string& displayText) {
  const Ref<platform::Text>& label = choosingPlayer == 0 ? playerOneNameLabel : playerTwoNameLabel;
  const std::string shown = Upper(displayText);
  if (label != nullptr) {
    label->set_text(shown);
    if (const Ref<platform::Transform> parent = label->transform()->parent()) {
      if (const Ref<platform::Text> parentLabel = parent->GetComponent<platform::Text>()) parentLabel->set_text(shown);
    }
  }
  Store(choosingPlayer == 0 ? cfg::kFirstCardKey : cfg::kSecondCardKey, Upper(name));
  if (Guided()) StartCoroutine(BoardEffects::DestroyPairEffects());
}

// The leading line break makes the text start one line lower in its label.
void MatchSetupScreen::SetCardText(const std::string& text) {
  const Ref<platform::Text>& label = choosingPlayer == 0 ? playerOneTextLabel : playerTwoTextLabel;
  if (label != nullptr) label->set_text("\n" + text);
}

// --- list items and options ---

void MatchSetupScreen::ConfirmListSelection(int index, bool playSound) {
  // A selection counts only for the item the cursor is already on; any other index, or a cursor of
  // -1, changes nothing. So cursorIndex has to be set before this is called.
  if (cursorIndex == -1 || cursorIndex != index) return;
  const SetupEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  if (playSound) PlaySound(cfg::kSelectSound);
  // The choice is recorded before the badges are refreshed, since RefreshChoiceBadges compares
  // items with the stored choices and would otherwise frame by the previous one.
  SetCurrentChoice(index);
  RefreshChoiceBadges();
  ShowPreview(index, false);
  SetCardLabel(entry->name, DisplayText(*entry));
  // The group switches matter for a random draw, so they are shown while the random entry is
  // chosen and hidden again by any other choice.
  SetGroupTogglesActive(Upper(entry->name) == cfg::kRandomEntry);
  SetCardText(CardTextOf(*entry));
  ShowBadgePicture(index);
  MarkIncompatibleItems(index);
  UpdateVideoButton(index);
  ShowCardMarks(index);
}

// Works on the choosing player's page and is all or nothing: if one of the four switches is
// missing, none of them is shown or hidden.
void MatchSetupScreen::SetGroupTogglesActive(bool active) {
  const GameObjectRef page[4] = {
      choosingPlayer == 0 ? basicGroupToggle : basicGroupToggleAlt, choosingPlayer == 0 ? gentleGroupToggle : gentleGroupToggleAlt,
      choosingPlayer == 0 ? advancedGroupToggle : advancedGroupToggleAlt, choosingPlayer == 0 ? flaggedToggle : flaggedToggleAlt};
  for (const GameObjectRef& t : page)
    if (t == nullptr) return;
  for (const GameObjectRef& t : page) t->SetActive(active);
}

// Names are compared exactly, case included, and the last of several equal names wins. If none
// matches, the cursor stays at -1, which makes ConfirmListSelection and ChooseEntryByName do
// nothing.
void MatchSetupScreen::HighlightEntryByName(const std::string& name) {
  cursorIndex = -1;
  for (int i = 0; i < EntryCount(); ++i)
    if (entryList->entries[static_cast<std::size_t>(i)].name == name) cursorIndex = i;
}

// Runs the same steps as ConfirmListSelection for an entry given by name, and likewise requires
// the cursor to be on it. It differs in that the sound is always played and the group switches are
// left as they are.
void MatchSetupScreen::ChooseEntryByName(const std::string& name) {
  int index = -1;
  for (int i = 0; i < EntryCount(); ++i)
    if (entryList->entries[static_cast<std::size_t>(i)].name == name) index = i;
  if (index == -1 || cursorIndex == -1 || cursorIndex != index) return;
  const SetupEntry& entry = entryList->entries[static_cast<std::size_t>(index)];
  PlaySound(cfg::kSelectSound);
  SetCurrentChoice(index);
  RefreshChoiceBadges();
  ShowPreview(index, false);
  SetCardLabel(entry.name, DisplayText(entry));
  SetCardText(CardTextOf(entry));
  ShowBadgePicture(index);
  MarkIncompatibleItems(index);
  UpdateVideoButton(index);
  ShowCardMarks(index);
}

void MatchSetupScreen::SetCurrentChoice(int index) { (choosingPlayer != 0 ? playerTwoChoice : playerOneChoice) = index; }

void MatchSetupScreen::ShowBadgePicture(int index) {
  const Ref<platform::Image>& image = choosingPlayer == 1 ? playerTwoBadgeImage : playerOneBadgeImage;
  const SetupEntry* entry = EntryAt(index);
  if (image == nullptr || entry == nullptr) return;
  // An entry without a badge makes the image fully transparent rather than deactivating it. That
  // is why the path below must set the colour back to white; without it the next badge would stay
  // invisible.
  if (entry->badgeTexture == nullptr) {
    image->set_color({1.0f, 1.0f, 1.0f, 0.0f});
    return;
  }
  image->set_overrideSprite(WholeSprite(entry->badgeTexture));
  image->set_color(platform::Color::white());
  // Comes after the new sprite is set, because the native size is taken from the sprite then in
  // place.
  image->SetNativeSize();
}

void MatchSetupScreen::SetPreviewPicture(int index) {
  const SetupEntry* entry = EntryAt(index);
  const Ref<platform::Image>& image = choosingPlayer != 0 ? playerTwoPreviewImage : playerOnePreviewImage;
  // Unlike the badge, a missing preview texture leaves the previous picture standing.
  if (entry == nullptr || entry->previewTexture == nullptr || image == nullptr) return;
  image->set_overrideSprite(WholeSprite(entry->previewTexture));
  image->SetNativeSize();
}

// A mark counts as held when its key exists and its value equals kMarkDone; a key with another
// value counts as not held. Mark 0 and the other mark differ in the flag passed to MarkKey.
bool MatchSetupScreen::HasCardMark(int mark, const std::string& cardName) {
  const std::string key = MarkKey(cardName, mark == 0);
  if (!app::ProtectedPrefs::HasKey(key)) return false;
  return app::ProtectedPrefs::GetString(key) == cfg::kMarkDone;
}

void MatchSetupScreen::ShowCardMarks(int index) {
  const SetupEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  const bool heldA = HasCardMark(0, entry->name);
  const bool heldB = HasCardMark(1, entry->name);
  // All four marks, on both pages, are made interactable before the page is chosen; the steps
  // after this touch the choosing player's two marks alone.
  for (const Ref<platform::Selectable>& m : {playerOneMarkA, playerOneMarkB, playerTwoMarkA, playerTwoMarkB})
    if (m != nullptr) m->set_interactable(true);
  if (choosingPlayer != 0 && choosingPlayer != 1) return;
  const Ref<platform::Selectable>& markA = choosingPlayer == 0 ? playerOneMarkA : playerTwoMarkA;
  const Ref<platform::Selectable>& markB = choosingPlayer == 0 ? playerOneMarkB : playerTwoMarkB;
  const std::string upper = Upper(entry->name);
  const bool special = upper == cfg::kBlankEntry || upper == cfg::kRandomEntry;
  // Set in both directions, so marks hidden for the blank or random entry come back when an
  // ordinary card is chosen next.
  for (const Ref<platform::Selectable>& m : {markA, markB})
    if (m != nullptr) m->gameObject()->SetActive(!special);
  if (special) return;
  if (markA != nullptr && markA->image() != nullptr) markA->image()->set_sprite(heldA ? markAOnPicture : markAOffPicture);
  if (markB != nullptr && markB->image() != nullptr) markB->image()->set_sprite(heldB ? markBOnPicture : markBOffPicture);
}

// Blocks, for the other player, the cards that cannot be paired with the one just chosen. The
// names blocked last time are remembered per player, so that the old blocks are lifted before the
// new ones are set. Example: choosingPlayer 0 gives other 1, and the names are kept in
// playerTwoBlockedNames. An index without an entry returns early and leaves the old blocks in
// force.
void MatchSetupScreen::MarkIncompatibleItems(int index) {
  const SetupEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  const int other = 1 - choosingPlayer;
  std::vector<std::string>& applied = choosingPlayer == 1 ? playerOneBlockedNames : playerTwoBlockedNames;
  auto chooseButton = [this]() -> Ref<platform::Button> {
    if (featuredItem == nullptr) return nullptr;
    const Ref<platform::Transform> t = featuredItem->transform()->Find(cfg::kFeaturedButtonPath);
    return t != nullptr ? t->GetComponent<platform::Button>() : nullptr;
  };
  // Enabled again first, since the previous choice may have disabled it; the loop below disables
  // it once more if the featured card is among the new blocks.
  if (const Ref<platform::Button> b = chooseButton()) b->set_interactable(true);
  // Lifts the flag for the other player only. An item may also be blocked for the choosing player
  // by the other one's card, and that flag must survive.
  for (const std::string& name : applied) {
    const int i = entryList->IndexOf(name);
    if (i == -1) continue;
    if (const GameObjectRef item = ItemObject(i)) {
      if (const Ref<SetupListItem> li = item->GetComponent<SetupListItem>())
        (other == 0 ? li->unavailableForFirst : li->unavailableForSecond) = false;
    }
  }
  // A copy of the new list, kept until the next call, which needs it to undo exactly these blocks.
  applied = entry->excludedPartners;
  const std::string featured = Stored(cfg::kFeaturedCardKey);
  for (const std::string& name : applied) {
    const int i = entryList->IndexOf(name);
    if (i == -1) continue;
    if (const GameObjectRef item = ItemObject(i)) {
      if (const Ref<SetupListItem> li = item->GetComponent<SetupListItem>()) li->SetUnavailable(other, true);
    }
    if (featured == entryList->entries[static_cast<std::size_t>(i)].name) {
      if (const Ref<platform::Button> b = chooseButton()) b->set_interactable(false);
    }
  }
}

// A hidden button is disabled and made transparent while its object stays active. Online mode
// hides both buttons; card detail mode hides player two's when that player is choosing. Otherwise
// the button follows whether the entry has a video address, and its label is set even when it is
// hidden.
void MatchSetupScreen::UpdateVideoButton(int index) {
  const SetupEntry* entry = EntryAt(index);
  if (entry == nullptr) return;
  auto show = [](const Ref<platform::Button>& b, bool on) {
    if (b == nullptr) return;
    b->set_enabled(on);
    SetAlpha(b, on ? 1.0f : 0.0f);
  };
  if (ModeIs(cfg::kOnlineMode)) {
    show(playerOneVideoButton, false);
    show(playerTwoVideoButton, false);
    return;
  }
  const bool hasVideo = !entry->videoAddress.empty();
  Ref<platform::Button> button;
  if (choosingPlayer == 1) {
    if (ModeIs(cfg::kCardDetailMode)) {
      show(playerTwoVideoButton, false);
      return;
    }
    show(playerTwoVideoButton, hasVideo);
    button = playerTwoVideoButton;
  } else if (choosingPlayer == 0) {
    show(playerOneVideoButton, hasVideo);
    button = playerOneVideoButton;
  } else {
    return;
  }
  if (button == nullptr) return;
  if (const Ref<platform::Text> label = FirstChildText(button->gameObject()))
    label->set_text(Upper(entry->name) == cfg::kBlankEntry ? buttonText : buttonTextAlt);
}

// --- the card-group switches ---

void MatchSetupScreen::UnwireGroupToggles() {
  // Covers both pages, because EnsureOneGroupOn sets switches on both. Whoever calls this has to
  // call WireGroupToggles afterwards, or the switches no longer reach the stored settings.
  for (const GameObjectRef& t : {basicGroupToggle, basicGroupToggleAlt, gentleGroupToggle, gentleGroupToggleAlt, advancedGroupToggle,
                                 advancedGroupToggleAlt, flaggedToggle, flaggedToggleAlt}) {
    if (t == nullptr) continue;
    if (const Ref<platform::Toggle> toggle = t->GetComponent<platform::Toggle>())
      toggle->onValueChanged().RemoveAllListeners();
  }
}

// Adds listeners without removing earlier ones, which is why EnsureOneGroupOn unwires first. Each
// page gets its own handler, so the handler knows which page to copy from.
void MatchSetupScreen::WireGroupToggles() {
  for (const GameObjectRef& t : {basicGroupToggle, gentleGroupToggle, advancedGroupToggle, flaggedToggle}) {
    if (t == nullptr) continue;
    if (const Ref<platform::Toggle> toggle = t->GetComponent<platform::Toggle>())
      toggle->onValueChanged().AddListener(this, &MatchSetupScreen::OnFirstPageGroupToggle);
  }
  for (const GameObjectRef& t : {basicGroupToggleAlt, gentleGroupToggleAlt, advancedGroupToggleAlt, flaggedToggleAlt}) {
    if (t == nullptr) continue;
    if (const Ref<platform::Toggle> toggle = t->GetComponent<platform::Toggle>())
      toggle->onValueChanged().AddListener(this, &MatchSetupScreen::OnSecondPageGroupToggle);
  }
}

namespace {

Ref<platform::Toggle> ToggleOf(const Ref<GameObject>& object) {
  return object != nullptr ? object->GetComponent<platform::Toggle>() : nullptr;
}

// Both arrays must follow the order of keys: basic, gentle, advanced, flagged. Another order would
// store one group's state under another's key. A missing source switch leaves its key and its twin
// untouched; a missing twin does not prevent the store.
void MirrorGroups(const std::array<Ref<GameObject>, 4>& from, const std::array<Ref<GameObject>, 4>& to) {
  static constexpr std::string_view keys[4] = {cfg::kBasicGroupKey, cfg::kGentleGroupKey, cfg::kAdvancedGroupKey, cfg::kFlaggedKey};
  for (int k = 0; k < 4; ++k) {
    const Ref<platform::Toggle> source = ToggleOf(from[static_cast<std::size_t>(k)]);
    if (source == nullptr) continue;
    const bool on = source->isOn();
    Store(keys[k], on ? cfg::kGroupOnText : cfg::kGroupOffText);
    if (const Ref<platform::Toggle> twin = ToggleOf(to[static_cast<std::size_t>(k)])) twin->set_isOn(on);
  }
}

}  // namespace

// The new value passed in is ignored: all four switches are read and copied to the second page, so
// it does not matter which one changed. The check for an empty selection has to come after the
// copy, as it looks at the first page only.
void MatchSetupScreen::OnFirstPageGroupToggle(bool) {
  MirrorGroups({basicGroupToggle, gentleGroupToggle, advancedGroupToggle, flaggedToggle},
               {basicGroupToggleAlt, gentleGroupToggleAlt, advancedGroupToggleAlt, flaggedToggleAlt});
  EnsureOneGroupOn();
}

// Copies the other way round, which brings the first page up to date before EnsureOneGroupOn reads
// it.
void MatchSetupScreen::OnSecondPageGroupToggle(bool) {
  MirrorGroups({basicGroupToggleAlt, gentleGroupToggleAlt, advancedGroupToggleAlt, flaggedToggleAlt},
               {basicGroupToggle, gentleGroupToggle, advancedGroupToggle, flaggedToggle});
  EnsureOneGroupOn();
}

// Keeps at least one card group on. Switching off the last one does not merely bring that one
// back: all four are turned on, on both pages and in the stored settings.
void MatchSetupScreen::EnsureOneGroupOn() {
  for (const GameObjectRef& t : {basicGroupToggle, advancedGroupToggle, gentleGroupToggle, flaggedToggle}) {
    if (const Ref<platform::Toggle> toggle = ToggleOf(t); toggle != nullptr && toggle->isOn()) return;
  }
  // Taken off while the switches are set, so that the handlers do not run in the middle and copy
  // or store a half-changed state.
  UnwireGroupToggles();
  const std::pair<GameObjectRef, GameObjectRef> pairs[4] = {
      {basicGroupToggle, basicGroupToggleAlt}, {gentleGroupToggle, gentleGroupToggleAlt}, {advancedGroupToggle, advancedGroupToggleAlt},
      {flaggedToggle, flaggedToggleAlt}};
  static constexpr std::string_view keys[4] = {cfg::kBasicGroupKey, cfg::kGentleGroupKey, cfg::kAdvancedGroupKey, cfg::kFlaggedKey};
  for (int k = 0; k < 4; ++k) {
    if (const Ref<platform::Toggle> a = ToggleOf(pairs[k].first)) a->set_isOn(true);
    if (const Ref<platform::Toggle> b = ToggleOf(pairs[k].second)) b->set_isOn(true);
    Store(keys[k], cfg::kGroupOnText);
  }
  WireGroupToggles();
}

// --- the search ---

void MatchSetupScreen::FilterListBySearch(const std::string&) {
  if (searchField == nullptr) return;
  // The first call with a search field only arms the search and filters nothing; filtering starts
  // with the second call.
  if (!searchArmed) {
    searchArmed = true;
    return;
  }
  // From here on EntryMatchesSearch really compares; before that it lets all entries through.
  searchActive = true;
  const std::string query = Upper(searchField->text());
  // Writing the upper-cased text back changes nothing when it is already.
  if (query != searchField->text()) searchField->SetTextWithoutNotify(query);
  // Everything is hidden first and matches are shown again, so an object without a SetupListItem
  // stays hidden during a search.
  for (const GameObjectRef& o : itemObjects)
    if (o != nullptr) o->SetActive(false);
  int shown = 0;
  for (const GameObjectRef& o : itemObjects) {
    if (o == nullptr) continue;
    const Ref<SetupListItem> item = o->GetComponent<SetupListItem>();
    if (item == nullptr) continue;
    const std::string& label = item->displayText;
    bool show = Contains(label, query);
    // If the label does not match, the card's two texts are searched. The item is tied to its
    // entry by display text, ignoring case; with several equal ones the last entry is used, and
    // without one the item stays hidden.
    if (!show) {
      const SetupEntry* match = nullptr;
      for (const SetupEntry& e : entryList->entries)
        if (Upper(DisplayText(e)) == Upper(label)) match = &e;
      show = match != nullptr && (Contains(Upper(match->cardText), query) || Contains(Upper(match->secondText), query));
    }
    if (show) {
      o->SetActive(true);
      ++shown;
    }
  }
  platform::Debug::Log("set-up screen: search shows " + std::to_string(shown));
  if (gridRoot != nullptr) {
    if (const Ref<platform::RectTransform> rect = gridRoot->GetComponent<platform::RectTransform>()) {
      // Four items to a row, with a partly filled row counted whole: 8 shown give 2 rows, 9 give
      // 3. With none shown, the height is that of the featured row, or zero without it. Dividing
      // as float matters, since integer division would drop the last partial row.
      const float rows = std::ceil(static_cast<float>(shown) / 4.0f);
      rect->set_sizeDelta({cfg::kContentWidth, rows * cfg::kRowHeight + (hasFeaturedRow ? cfg::kFeaturedRowHeight : 0.0f)});
    }
  }
}

// Expects an upper-cased query, because the entry's texts are upper-cased before comparing. An
// empty query or the placeholder text counts as no search. The blank entry passes any query, while
// an index without an entry fails once a real query is given.
bool MatchSetupScreen::EntryMatchesSearch(const std::string& query, int index) const {
  if (!searchActive) return true;
  if (query.empty() || query == searchPlaceholder) return true;
  const SetupEntry* e = EntryAt(index);
  if (e == nullptr) return false;
  if (Upper(e->name) == cfg::kBlankEntry) return true;
  return Contains(Upper(e->name), query) || Contains(Upper(e->cardText), query) || Contains(Upper(e->secondText), query);
}

// Empties the field only while it holds exactly the placeholder text, so anything the player typed
// is kept.
void MatchSetupScreen::ClearSearchHint() {
  const GameObjectRef object = GameObject::Find(cfg::kSearchField);
  if (object == nullptr) return;
  if (const Ref<platform::InputField> field = object->GetComponent<platform::InputField>()) {
    if (field->text() == searchPlaceholder) field->set_text("");
  }
}

}  // namespace game
