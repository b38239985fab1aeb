// The card list and the first choices: which items the mode, the search and
// the card-group switches let through, laid out four to a row, and the first
// card of each player (drawn, the list's first entry, or none when guided).
#include <algorithm>
#include <cmath>

#include "game/effects/board_effects.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

// Four items share a row, so the number of rows is a quarter of the slots, rounded up: 13 slots
// give 3.25 and so 4 rows, while 12 give exactly 3. With no items only the featured row's height
// remains, if that row is shown.
float ContentHeight(int slots, bool featuredRow) {
  const float rows = std::ceil(static_cast<float>(slots) * 0.25f);
  return rows * cfg::kRowHeight + (featuredRow ? cfg::kFeaturedRowHeight : 0.0f);
}

}  // namespace

// Works in a fixed order: the featured row and who chooses, the sort, the offered set, then the
// items. The sort here and the one inside ShowFeaturedCard both reorder entryList->entries in
// place, so an index kept from before the call may name a different entry afterwards.
void MatchSetupScreen::BuildList() {
  const std::string mode = GameMode();
  // 1. The featured row and who chooses.
  if (mode == cfg::kOnlineMenuMode || mode == cfg::kFirstLocalMode || mode == cfg::kSecondLocalMode ||
      mode == cfg::kThirdLocalMode || mode == cfg::kFourthLocalMode) {
    hasFeaturedRow = false;
  } else if (mode == cfg::kOnlineMode || mode == cfg::kCardDetailMode) {
    // The flag is raised before the call because ShowFeaturedCard lowers it again when there is no
    // card to feature. In the other order the content would keep room for an empty row.
    hasFeaturedRow = true;
    ShowFeaturedCard();
    if (mode == cfg::kCardDetailMode) secondPlayerChooses = true;
  } else {
    if (Guided()) {
      hasFeaturedRow = false;
    } else {
      hasFeaturedRow = true;
      ShowFeaturedCard();
    }
    secondPlayerChooses = true;
  }
  // 2. and 3.
  const std::string query = searchField != nullptr ? searchField->text() : std::string();
  // Has to follow ShowFeaturedCard, which leaves the entries in its own order. The indices given
  // to the items below are positions in the order made here, and entries that compare equal keep
  // their relative order.
  std::stable_sort(entryList->entries.begin(), entryList->entries.end(),
                   [](const SetupEntry& a, const SetupEntry& b) { return CompareForList(a, b) < 0; });
  // 4. The offered set.
  auto countAvailable = [this] {
    return static_cast<int>(std::count_if(entryList->entries.begin(), entryList->entries.end(),
                                          [](const SetupEntry& e) { return e.available; }));
  };
  // An offer of exactly 12 cards is kept across rebuilds in the two modes that draw one, unless
  // the refresh key is on. An offer that came up short, say with 9 cards, fails the count and is
  // not kept. Writing the key back to off below uses the request up, so the next build can keep
  // the new offer.
  const bool keep = countAvailable() == 12 && (mode == cfg::kOnlineMode || mode == cfg::kSecondLocalMode) &&
                    Stored(cfg::kOfferRefreshKey) != cfg::kSwitchOnText;
  if (!keep) {
    Store(cfg::kOfferRefreshKey, cfg::kSwitchOffText);
    for (SetupEntry& e : entryList->entries) e.available = e.availableByDefault;
    // If the defaults already give 12 available cards, they serve as the offer and nothing is
    // drawn.
    if (countAvailable() != 12) {
      if (mode == cfg::kOnlineMode) {
        BuildOnlineOffer();
      } else if (mode == cfg::kSecondLocalMode) {
        BuildGroupOffer();
      }
    }
  }
  // Items are laid into slots in list order.
  int slot = 0;
  // Makes the object for entry i and puts it in the next free slot. i is the position in the
  // sorted list and goes into the item and its object name, while slot counts only the items
  // built, so entries that are left out leave no gaps. Without a prefab it returns before slot or
  // either vector changes.
  auto buildItem = [this, &slot](int i) {
    const SetupEntry& entry = entryList->entries[static_cast<std::size_t>(i)];
    const Ref<GameObject> object = GameObject::Instantiate(platform::Resources::Load<GameObject>(S(cfg::kListItemPrefab)));
    if (object == nullptr) {
      platform::Debug::LogError("set-up screen: no list item prefab");
      return;
    }
    if (const Ref<SetupListItem> item = object->GetComponent<SetupListItem>()) {
      item->entryName = Upper(entry.name);
      item->displayText = DisplayText(entry);
      item->ShowGroupBadge(entry.flagged);
      item->index = i;
    }
    if (HasCardMark(0, entry.name) && HasCardMark(1, entry.name) && object->transform()->childCount() > 0) {
      if (const Ref<platform::Image> frame = object->transform()->GetChild(0)->GetComponent<platform::Image>())
        frame->set_sprite(ResourceSprite(cfg::kBothMarksFrame));
    }
    if (const Ref<platform::Image> image = object->GetComponent<platform::Image>())
      image->set_sprite(WholeSprite(entry.itemTexture));
    object->set_name(S(cfg::kListItemPrefix) + std::to_string(i));
    if (gridRoot != nullptr) object->transform()->SetParent(gridRoot->transform(), true);
    // Remainder and quotient by four give column and row: slot 6 lands in column 2 of row 1, both
    // counted from zero. Position and scale are set after SetParent because they are relative to
    // the parent.
    const float x = static_cast<float>(slot % 4) * cfg::kColumnStep + cfg::kFirstColumnX;
    const float y = cfg::kTopPlain - static_cast<float>(slot / 4) * cfg::kRowStep;
    object->transform()->set_localPosition({x, y, 0.0f});
    if (const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>()) {
      rect->set_anchoredPosition({x + cfg::kAnchoredOffsetX, y});
      rect->set_sizeDelta({cfg::kItemWidth, cfg::kItemHeight});
    }
    object->transform()->set_localScale(platform::Vector3::one());
    itemObjects.push_back(object);
    itemNames.push_back(entry.name);
    ++slot;
  };
  // 5. The random item first.
  const int count = EntryCount();
  // The random item goes in ahead of the others and without a search test, so it keeps the first
  // slot whatever the query is. It needs the guided set-up to be off, and either a second player
  // choosing here or an online friend match.
  if (GuidedOff() && (secondPlayerChooses || (mode == cfg::kOnlineMode && FriendMatch())) &&
      mode != cfg::kCardDetailMode) {
    for (int i = 0; i < count; ++i) {
      if (Upper(entryList->entries[static_cast<std::size_t>(i)].name) == cfg::kRandomEntry) {
        buildItem(i);
        break;
      }
    }
  }
  // 6. Every entry the mode, the search and the switches let through.
  for (int i = 0; i < count; ++i) {
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    if (!EntryMatchesSearch(query, i)) continue;
    const std::string upper = Upper(e.name);
    // The guided set-up (the tutorial's) lists the blank entry alone; that
    // entry is never available to a draw, so it is listed here by name.
    if (!GuidedOff()) {
      if (upper == cfg::kBlankEntry) buildItem(i);
      continue;
    }
    const bool random = upper == cfg::kRandomEntry;
    if (random) continue;  // the random item was placed first, when it belongs
    // The modes differ in the test that counts. The third local mode goes by the strict group
    // test, and the online menu and fourth local modes show every entry that got this far; neither
    // case looks at available. The remaining modes, card detail among them, show only available
    // entries.
    const bool shown = (e.available && mode != cfg::kThirdLocalMode && mode != cfg::kCardDetailMode) ||
                       (e.available && mode == cfg::kCardDetailMode && !random) ||
                       ((mode == cfg::kOnlineMenuMode || mode == cfg::kFourthLocalMode) && !random) ||
                       (mode == cfg::kThirdLocalMode && !random && PassesStrictGroupTest(e));
    if (shown) buildItem(i);
  }
  // 7.
  platform::Debug::Log("set-up screen: " + std::to_string(slot) + " list items");
  if (gridRoot != nullptr) {
    if (const Ref<platform::RectTransform> rect = gridRoot->GetComponent<platform::RectTransform>())
      rect->set_sizeDelta({cfg::kContentWidth, ContentHeight(slot, hasFeaturedRow)});
  }
}

void MatchSetupScreen::RefreshPage(int index) {
  const SetupEntry* e = EntryAt(index);
  if (e == nullptr) return;
  SetCardLabel(e->name, DisplayText(*e));
  SetCardText(CardTextOf(*e));
  ShowBadgePicture(index);
  ShowCardMarks(index);
}

// Draws a first card for the player in choosingPlayer and reports through started whether it did;
// the caller falls back to entry 0 when it stays false. Player two's pass has to run first, since
// player one's draw reads playerTwoFramedIndex.
void MatchSetupScreen::RandomStart(bool& started) {
  started = false;
  // Candidates of this pass, in list order.
  const std::string mode = GameMode();
  const int count = EntryCount();
  const int drawnForTwo = playerTwoFramedIndex;
  // Only player one's pass has a partner to respect. If player two's pass framed entry 7, then
  // entry 7 is left out, and so is an entry that names it among its excludedPartners. In player
  // two's pass the pointer stays null and neither test applies.
  const SetupEntry* two = choosingPlayer == 0 ? EntryAt(drawnForTwo) : nullptr;
  std::vector<int> candidates;
  for (int i = 0; i < count; ++i) {
    const SetupEntry& e = entryList->entries[static_cast<std::size_t>(i)];
    if (!e.available || e.name == cfg::kRandomEntryName || e.name == cfg::kPinnedEntry) continue;
    if (mode == cfg::kFirstLocalMode ? !PassesGroupTest(e) : e.flagged) continue;
    if (two != nullptr) {
      if (i == drawnForTwo) continue;
      if (std::find(e.excludedPartners.begin(), e.excludedPartners.end(), two->name) != e.excludedPartners.end())
        continue;
    }
    candidates.push_back(i);
  }
  if (candidates.empty()) {
    // Nothing to draw from: the page shows the list's first entry instead.
    platform::Debug::LogWarning("set-up screen: no card to start with; the first entry is shown");
    return;
  }
  if (screenGroup != nullptr) {
    LeanTween::alphaCanvas(screenGroup, 1.0f, 0.25f).setDelay(1.0f);
    LeanTween::delayedCall(1.0f, [self = Ref<MatchSetupScreen>(this)] {
      if (self != nullptr) self->UnblockSetupPanel();
    });
  }
  // Relies on Range leaving out its upper bound, so that the size is a valid limit, and on the
  // early return above, which rules out an empty vector.
  const int pick = candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
  platform::Debug::Log("set-up screen: first card " + std::to_string(pick) + " " +
                       entryList->entries[static_cast<std::size_t>(pick)].name);
  ShowPreview(pick, true);
  cursorIndex = lastHighlightIndex = pick;
  (choosingPlayer == 1 ? playerTwoFramedIndex : playerOneFramedIndex) = pick;
  ConfirmListSelection(pick, false);
  started = true;
}

void MatchSetupScreen::PrepareChoices() {
  playerOneFramedIndex = playerTwoFramedIndex = -1;
  const std::string mode = GameMode();
  const bool paired = Stored(cfg::kPairedDrawKey) == cfg::kGroupOnText;
  if (mode == cfg::kFirstLocalMode && paired) {
    PairedPreset();
  } else {
    // Player two goes first so that player one's random start can avoid player two's card. The
    // loop also ends with player one as the choosing player.
    for (int pass : {1, 0}) {
      choosingPlayer = pass;
      const bool randomStart = (mode == cfg::kMainMenuMode && GuidedOff()) || (mode == cfg::kFirstLocalMode && !paired);
      bool started = false;
      if (randomStart) {
        RandomStart(started);
        if (!started) ShowPreview(0, true);
      } else if (Guided()) {
        SetButtonInteractable(pageSwitchButton, false);
        SetButtonInteractable(confirmButton, false);
      } else {
        ShowPreview(0, true);
      }
      RefreshChoiceBadges();
      SetAlpha(playerTwoCardImage, 0.0f);
      SetAlpha(playerTwoPreviewImage, 0.0f);
      SetAlpha(playerTwoVideoButton, 0.0f);
      if (started) {
        RefreshPage(cursorIndex);
      } else if (!randomStart && Guided()) {
        // In the guided start nothing is chosen yet: the labels are blanked, and the highlight and
        // player one's choice go back to -1. The badges are refreshed a second time because the
        // call above ran before that reset.
        SetCardLabel("", "");
        SetCardText("");
        ShowBadgePicture(0);
        ShowCardMarks(0);
        lastHighlightIndex = -1;
        playerOneChoice = -1;
        RefreshChoiceBadges();
        StartCoroutine(BoardEffects::SpawnEffectAtPointScaled(false, 0, true, GameObject::Find(cfg::kPointerAnchor),
                                                              0.0f, 500.0f, 0.0f));
      } else {
        RefreshPage(0);
      }
    }
  }
  ShowCaptions();
  // Without a random start nothing would bring the list panel in: it fades
  // in the same way after the opening zoom, so that the list can be used.
  if (screenGroup != nullptr && !LeanTween::isTweening(screenGroup->gameObject()) && screenGroup->alpha() < 1.0f) {
    LeanTween::alphaCanvas(screenGroup, 1.0f, 0.25f).setDelay(1.0f);
    LeanTween::delayedCall(1.0f, [self = Ref<MatchSetupScreen>(this)] {
      if (self != nullptr) self->UnblockSetupPanel();
    });
  }
  // Comes last because ConfirmSetup hides the panel and starts the routine that leaves this
  // screen, so both choices and the captions must be in place by then.
  if (mode == cfg::kFirstLocalMode) ConfirmSetup();
}

void MatchSetupScreen::PairedPreset() {
  PickRandomCards();
  auto normalise = [](std::string text) {
    text = classlib::ToLowerInvariant(text);
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends.
    for (std::size_t at = text.find(cfg::kNormaliseFrom); at != std::string::npos;
         at = text.find(cfg::kNormaliseFrom, at + cfg::kNormaliseTo.size()))
      text.replace(at, cfg::kNormaliseFrom.size(), cfg::kNormaliseTo);
    return text;
  };
  const std::string first = normalise(Stored(cfg::kFirstCardKey));
  const std::string second = normalise(Stored(cfg::kSecondCardKey));
  int b = -1, c = -1;
  for (int i = 0; i < EntryCount(); ++i) {
    const std::string name = normalise(entryList->entries[static_cast<std::size_t>(i)].name);
    // The loop does not stop at a hit, so the last entry with a matching name wins. If both stored
    // names are the same, the first branch takes the hit, c stays -1, and its pass is skipped
    // below with a warning.
    if (name == first) {
      b = i;
    } else if (name == second) {
      c = i;
    }
  }
  // The first stored card goes to player two's pass and the second to player one's. choosingPlayer
  // is set even for a skipped card, so player one is the choosing player at the end in any case.
  const std::pair<int, int> passes[2] = {{1, b}, {0, c}};
  for (const auto& [pass, entry] : passes) {
    choosingPlayer = pass;
    if (entry < 0) {
      // A stored card the list does not hold: the page keeps what it shows.
      platform::Debug::LogWarning("set-up screen: the drawn card is not in the list");
      continue;
    }
    if (screenGroup != nullptr) {
      LeanTween::alphaCanvas(screenGroup, 1.0f, 0.25f).setDelay(1.0f);
      LeanTween::delayedCall(1.0f, [self = Ref<MatchSetupScreen>(this)] {
        if (self != nullptr) self->UnblockSetupPanel();
      });
    }
    platform::Debug::Log("set-up screen: paired card " + std::to_string(entry) + " " +
                         entryList->entries[static_cast<std::size_t>(entry)].name);
    ShowPreview(entry, true);
    cursorIndex = lastHighlightIndex = entry;
    (pass == 1 ? playerTwoFramedIndex : playerOneFramedIndex) = entry;
    ConfirmListSelection(entry, false);
    RefreshChoiceBadges();
    SetAlpha(playerTwoCardImage, 0.0f);
    SetAlpha(playerTwoPreviewImage, 0.0f);
    SetAlpha(playerTwoVideoButton, 0.0f);
    RefreshPage(entry);
  }
}

void MatchSetupScreen::ShowCaptions() {
  const std::string mode = GameMode();
  platform::Debug::Log("set-up screen: mode " + mode);
  auto hideMenuObjects = [this] {
    if (menuModeObjectA != nullptr) menuModeObjectA->SetActive(false);
    if (menuModeObjectB != nullptr) menuModeObjectB->SetActive(false);
  };
  if (mode == cfg::kOnlineMenuMode) {
    SetCaption(pageSwitchButton, backToOnlineCaption);
    hideMenuObjects();
  } else if (mode == cfg::kFirstLocalMode || mode == cfg::kThirdLocalMode || mode == cfg::kFourthLocalMode) {
    SetCaption(pageSwitchButton, toPlayerTwoCaption);
    SetCaption(confirmButton, playCaption);
    hideMenuObjects();
  } else if (mode == cfg::kSecondLocalMode) {
    SetCaption(pageSwitchButton, chooseRivalCardCaption);
    SetCaption(confirmButton, readyCaption);
    hideMenuObjects();
  } else if (mode == cfg::kOnlineMode) {
    SetCaption(pageSwitchButton, chooseRivalCardCaption);
    SetCaption(confirmButton, readyCaption);
    platform::Debug::Log("set-up screen: online captions");
    hideMenuObjects();
    // Disabling stops the button from acting and the alpha hides it; one without the other would
    // leave a visible dead button or an invisible live one.
    for (const Ref<platform::Button>& b : {playerOneVideoButton, playerTwoVideoButton}) {
      if (b == nullptr) continue;
      b->set_enabled(false);
      SetAlpha(b, 0.0f);
    }
  } else if (mode == cfg::kCardDetailMode) {
    SetCaption(pageSwitchButton, playCaption);
    hideMenuObjects();
    if (const Ref<platform::Text> notice = FirstChildText(GameObject::Find(cfg::kNoticeObject)))
      notice->set_text(noticeText);
    CardDetailPreset();
  } else {
    SetCaption(pageSwitchButton, toPlayerTwoCaption);
  }
}

// Selects the stored card for player two, then hands the turn back to player one. The name must
// match exactly, case included; if no entry has it, neither the choice nor choosingPlayer changes.
void MatchSetupScreen::CardDetailPreset() {
  const std::string card = Stored(cfg::kCardDetailCardKey);
  for (int i = 0; i < EntryCount(); ++i) {
    if (entryList->entries[static_cast<std::size_t>(i)].name != card) continue;
    choosingPlayer = 1;
    cursorIndex = i;
    ConfirmListSelection(i, false);
    choosingPlayer = 0;
    return;
  }
}

void MatchSetupScreen::UnblockSetupPanel() {
  if (screenGroup != nullptr) screenGroup->set_blocksRaycasts(true);
}

}  // namespace game
