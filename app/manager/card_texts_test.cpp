// The card text tables: their data, the lookup forms, the unmatched rules,
// the dumps, the display names and the language refresh.
#include "app/manager/card_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/localization/localization_config.h"
#include "app/localization/localization_test_support.h"
#include "app/manager/app_manager.h"
#include "app/manager/app_manager_config.h"
#include "classlib/errors.h"
#include "classlib/log.h"

namespace app {
namespace {

namespace data = card_text_data;

// Being a set, the result has the number of distinct texts as its size, with all empty texts
// counting as one.
std::set<std::string_view> Texts(std::span<const CardTextPair> table) {
  std::set<std::string_view> texts;
  for (const auto& [name, text] : table) texts.insert(text);
  return texts;
}

// Keeps the table's order and any repeats, so comparing two results also compares order.
std::vector<std::string_view> Names(std::span<const CardTextPair> table) {
  std::vector<std::string_view> names;
  for (const auto& [name, text] : table) names.push_back(name);
  return names;
}

// Pins the counts and orders of the data, so that an added, dropped or moved row shows up here and
// not as a wrong text on a card.
TEST(CardTextDataTest, ListsAndTablesHaveTheirShape) {
  const auto L = data::ListL();
  const auto S = data::ListS();
  ASSERT_EQ(L.size(), 69u);
  ASSERT_EQ(S.size(), 60u);
  // A set as large as its list proves that no name repeats. That matters because a fill stops at
  // the first equal pair and would never reach a second one.
  const std::set<std::string_view> setL(L.begin(), L.end()), setS(S.begin(), S.end());
  EXPECT_EQ(setL.size(), 69u);
  EXPECT_EQ(setS.size(), 60u);
  // S holds 58 of L's names in L's order and two of its own.
  std::vector<std::string_view> shared;
  for (std::string_view n : S)
    if (setL.count(n)) shared.push_back(n);
  ASSERT_EQ(shared.size(), 58u);
  std::size_t at = 0;
  // Walks L once and advances only when the next shared name turns up. The count reaches 58 only
  // if the shared names stand in the same order in both lists.
  for (std::string_view n : L)
    if (at < shared.size() && shared[at] == n) ++at;
  EXPECT_EQ(at, shared.size());
  std::set<std::string_view> all = setL;
  all.insert(S.begin(), S.end());
  // 69 names plus 60, less the 58 counted twice, leaves 71.
  EXPECT_EQ(all.size(), 71u);
  EXPECT_TRUE(setL.count(AppManagerConfig::ReservedCardName));

  // Lists L: L's order for the text tables, another order for the labels.
  const std::vector<std::string_view> orderL(L.begin(), L.end());
  EXPECT_EQ(Names(data::FirstTexts()), orderL);
  EXPECT_EQ(Names(data::FirstTextsAlternate()), orderL);
  EXPECT_EQ(Names(data::Captions()), orderL);
  EXPECT_NE(Names(data::GroupLabelsA()), orderL);
  const std::vector<std::string_view> labelOrder = Names(data::GroupLabelsA());
  // Together with the check above: the label table covers the same names as L but lists them in
  // another order.
  EXPECT_EQ(std::set<std::string_view>(labelOrder.begin(), labelOrder.end()), setL);
  EXPECT_EQ(Names(data::GroupLabelsA()), Names(data::GroupLabelsB()));
  const std::vector<std::string_view> orderS(S.begin(), S.end());
  EXPECT_EQ(Names(data::SecondTexts()), orderS);
  EXPECT_EQ(Names(data::SecondTextsAlternate()), orderS);

  // Distinct texts: 69, 69, 69; 59 of 60; 60; none shared between tables.
  EXPECT_EQ(Texts(data::FirstTexts()).size(), 69u);
  EXPECT_EQ(Texts(data::FirstTextsAlternate()).size(), 69u);
  EXPECT_EQ(Texts(data::Captions()).size(), 69u);
  // 59 texts for 60 names means that exactly two names share one text.
  EXPECT_EQ(Texts(data::SecondTexts()).size(), 59u);
  EXPECT_EQ(Texts(data::SecondTextsAlternate()).size(), 60u);
  // Counts tables, not rows. Texts has already merged repeats inside a table, so the text used
  // twice in the second texts still counts once here.
  std::map<std::string_view, int> owners;
  for (auto table : {data::FirstTexts(), data::FirstTextsAlternate(), data::Captions(), data::SecondTexts(),
                     data::SecondTextsAlternate()})
    for (std::string_view text : Texts(table)) ++owners[text];
  for (const auto& [text, count] : owners) EXPECT_EQ(count, 1) << text;
}

// Compares the two label tables row by row. This works because both list the same names in the
// same order, which the shape test checks.
TEST(CardTextDataTest, GroupLabelsShareTheGroupingAndOnlyTheFourCardLabel) {
  std::map<std::string_view, int> countA, countB;
  std::map<std::string_view, std::string_view> labelBOf;
  const auto A = data::GroupLabelsA();
  const auto B = data::GroupLabelsB();
  ASSERT_EQ(A.size(), B.size());
  for (std::size_t i = 0; i < A.size(); ++i) {
    ++countA[A[i].second];
    ++countB[B[i].second];
    EXPECT_EQ(A[i].second.empty(), B[i].second.empty()) << A[i].first;
    if (!A[i].second.empty()) {
      // One B label for each A label: the same grouping.
      auto [it, fresh] = labelBOf.emplace(A[i].second, B[i].second);
      EXPECT_EQ(it->second, B[i].second);
    }
  }
  // These are the cards in no group; their rows hold an empty label in both tables.
  EXPECT_EQ(countA[""], 10);
  std::multiset<int> sizes;
  for (const auto& [label, n] : countA)
    if (!label.empty()) sizes.insert(n);
  // The sizes add up to 4 + 5 * 5 + 30 = 59, and the 10 unlabelled cards bring that to all 69
  // rows. A multiset is needed because the size 5 occurs five times.
  EXPECT_EQ(sizes, (std::multiset<int>{4, 5, 5, 5, 5, 5, 30}));
  int sharedLabels = 0;
  for (const auto& [a, b] : labelBOf)
    if (a == b) {
      ++sharedLabels;
      // The one label that reads the same in both tables must belong to the group of four.
      EXPECT_EQ(countA[a], 4);
    }
  EXPECT_EQ(sharedLabels, 1);
}

// "aaaa" gives two matches, at 0 and 2. In "aaa" the match at 0 uses up the middle letter, so the
// possible match at 1 is not taken.
TEST(CardNameFormsTest, ReplacementIsOrdinalLeftToRightAndNotOverlapping) {
  EXPECT_EQ(ReplaceAllOrdinal("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(ReplaceAllOrdinal("aaa", "aa", "b"), "ba");
  // The comparison is by character value, so an upper-case "V" does not match the pattern.
  EXPECT_EQ(ReplaceAllOrdinal("Hare.V2", ".v2", ""), "Hare.V2");
  EXPECT_EQ(ReplaceAllOrdinal("x", "", "y"), "x");
  EXPECT_EQ(CardNameForms::Second("Hare.v2"), "Hare");
  EXPECT_EQ(CardNameForms::First("Hare.v2"), "Hare.v2");
}

// Calls the Fill and Dump methods on a plain AppManager member; the refresh, which needs scene
// objects, has its own fixture below.
class CardTextTablesTest : public ::testing::Test {
 protected:
  // Each test starts with an empty table, since every fill throws on a null one.
  void SetUp() override {
    manager.CardTexts = std::make_shared<CardTextTable>();
  }
  // The returned reference lasts only until the next Add, because push_back may move the entries.
  // Tests that keep one take it from their last Add and reach earlier entries through Entries().
  CardTextEntry& Add(std::optional<std::string> name) {
    CardTextEntry e;
    e.Name = std::move(name);
    manager.CardTexts->Entries.push_back(e);
    return manager.CardTexts->Entries.back();
  }
  std::vector<CardTextEntry>& Entries() { return manager.CardTexts->Entries; }
  static std::string TextOf(std::span<const CardTextPair> table, std::string_view name) {
    for (const auto& [n, t] : table)
      if (n == name) return std::string(t);
    return "<none>";
  }

  // Declared before manager, so it is constructed first and destroyed last.
  platform::testing::ScopedEngine engine;
  AppManager manager;
};

// Three entries cover the cases: a name in L alone, a name in both lists and a name in neither.
TEST_F(CardTextTablesTest, MatchedEntriesGetTheirTextsAndUnmatchedOnesFollowTheirTableRule) {
  const std::string onlyL = "Novice";                     // in L, not in S
  const std::string inBoth = std::string(data::ListS()[0]);  // in both lists
  Add(onlyL);
  Add(inBoth);
  // The old values let the test tell a kept field from an emptied one; with blank fields both
  // rules would look the same.
  CardTextEntry& stranger = Add("Nobody");
  stranger.FirstText = "old first";
  stranger.Caption = "old caption";
  stranger.GroupLabelA = "old label";
  stranger.SecondText = "old second";
  stranger.SecondTextBase = "old base";
  stranger.SecondTextAlternate = "old alternate";

  // The order of the fills does not matter: each reads only the name and writes a field of its
  // own.
  for (auto fill : {&AppManager::FillFirstTexts, &AppManager::FillFirstTextsBase, &AppManager::FillFirstTextsAlternate,
                    &AppManager::FillCaptions, &AppManager::FillGroupLabelsA, &AppManager::FillGroupLabelsB,
                    &AppManager::FillSecondTexts, &AppManager::FillSecondTextsBase,
                    &AppManager::FillSecondTextsAlternate})
    (manager.*fill)();

  const CardTextEntry& a = Entries()[0];
  EXPECT_EQ(a.FirstText, TextOf(data::FirstTexts(), onlyL));
  // Both fills read the same pairs, so the base copy must equal the shown text.
  EXPECT_EQ(a.FirstTextBase, a.FirstText);
  EXPECT_EQ(a.FirstTextAlternate, TextOf(data::FirstTextsAlternate(), onlyL));
  EXPECT_EQ(a.Caption, TextOf(data::Captions(), onlyL));
  EXPECT_EQ(a.SecondText, "");  // not in S: emptied
  const CardTextEntry& b = Entries()[1];
  EXPECT_EQ(b.SecondText, TextOf(data::SecondTexts(), inBoth));
  EXPECT_EQ(b.SecondTextBase, b.SecondText);
  EXPECT_EQ(b.SecondTextAlternate, TextOf(data::SecondTextsAlternate(), inBoth));
  EXPECT_EQ(b.GroupLabelA, TextOf(data::GroupLabelsA(), inBoth));
  // In neither list: first texts, caption and labels kept, second texts emptied.
  const CardTextEntry& c = Entries()[2];
  EXPECT_EQ(c.FirstText, "old first");
  EXPECT_EQ(c.Caption, "old caption");
  EXPECT_EQ(c.GroupLabelA, "old label");
  EXPECT_EQ(c.SecondText, "");
  EXPECT_EQ(c.SecondTextBase, "");
  EXPECT_EQ(c.SecondTextAlternate, "");
}

// The name chosen must be in both lists, as it is looked up in the first texts and in the second
// texts. A name missing from S would make TextOf return its marker and fail the check.
TEST_F(CardTextTablesTest, LookupFormsCaseAndEmptyLabels) {
  const std::string name(data::ListL()[5]);
  Add(name + std::string(CardNameForms::SecondPattern));  // matches L only through the second form
  Add(name + std::string(CardNameForms::FirstPattern));   // matches S through the first form
  std::string upper = name;
  // toupper is defined only for values that fit an unsigned char (or EOF), so a negative char has
  // to be cast first.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Add(upper);
  // A card whose label is empty loses the label it had.
  std::string emptyLabelled;
  // Any card with an empty label will do; the loop ends up with the last one.
  for (const auto& [n, label] : data::GroupLabelsA())
    if (label.empty()) emptyLabelled = std::string(n);
  CardTextEntry& e = Add(emptyLabelled);
  // Group labels are kept for unmatched cards, so this value can vanish only if the card was
  // matched and its empty label written.
  e.GroupLabelA = "was set";

  classlib::LogCapture log;
  manager.FillFirstTexts();
  manager.FillSecondTexts();
  manager.FillGroupLabelsA();
  EXPECT_EQ(Entries()[0].FirstText, TextOf(data::FirstTexts(), name));
  // The logged name still carries ".v2", because the log uses the first form while the lookup used
  // the second.
  EXPECT_TRUE(log.Contains("First text for " + name + std::string(CardNameForms::SecondPattern)));
  // The second form leaves ".alt" in place, so this name has no pair among the first texts and the
  // field stays empty.
  EXPECT_EQ(Entries()[1].FirstText, "");
  EXPECT_EQ(Entries()[1].SecondText, TextOf(data::SecondTexts(), name));
  EXPECT_EQ(Entries()[2].FirstText, "");  // case differs: no match
  EXPECT_EQ(Entries()[2].SecondText, "");
  EXPECT_EQ(Entries()[3].GroupLabelA, "");
}

TEST_F(CardTextTablesTest, RunningATableTwiceEqualsOnceAndAnEmptyListOnlyLogsTheStart) {
  {
    // The capture sits in its own block so that it ends before the entries are added and logged.
    classlib::LogCapture log;
    manager.FillCaptions();
    // Only the start line appears, as the other lines are written once per entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Filling captions");
  }
  for (std::string_view n : data::ListL()) Add(std::string(n));
  manager.FillCaptions();
  // A copy by value, so the second run cannot change what it is compared with.
  const std::vector<CardTextEntry> once = Entries();
  manager.FillCaptions();
  for (std::size_t i = 0; i < once.size(); ++i) EXPECT_EQ(Entries()[i].Caption, once[i].Caption);
}

// The nameless entry stands third of four, which shows both sides of the stop: two entries filled
// before it and one untouched after it.
TEST_F(CardTextTablesTest, AnEntryWithoutANameStopsTheTableAfterTheEntriesBeforeIt) {
  Add(std::string(data::ListL()[1]));
  Add(std::string(data::ListL()[2]));
  Add(std::nullopt);
  Add(std::string(data::ListL()[3]));
  EXPECT_THROW(manager.FillFirstTexts(), classlib::NullReferenceError);
  EXPECT_FALSE(Entries()[0].FirstText.empty());
  EXPECT_FALSE(Entries()[1].FirstText.empty());
  EXPECT_TRUE(Entries()[3].FirstText.empty());
  manager.CardTexts = nullptr;
  EXPECT_THROW(manager.FillCaptions(), classlib::NullReferenceError);
}

// The name holds both a ".alt" and a space, so the dumps have to apply both replacements, while
// the log of the copy applies just the first.
TEST_F(CardTextTablesTest, DumpsAndDisplayNames) {
  CardTextEntry& e = Add("Sea Otter.alt");
  e.FirstText = "swims";
  e.Group = "Water";
  classlib::LogCapture log;
  manager.DumpFirstTexts();
  manager.DumpGroups();
  manager.CopyNamesToDisplayNames();
  EXPECT_TRUE(log.Contains("[Sea_Otter] = [swims]"));
  EXPECT_TRUE(log.Contains("[Sea_Otter] in [Water]"));
  EXPECT_TRUE(log.Contains("Display name for Sea Otter"));
  EXPECT_EQ(e.DisplayName, "Sea Otter.alt");  // the unreplaced name
}

class CardTextRefreshTest : public testing::LocalizationTest {};

// Follows one table through the languages: no localization object, alternate, base and finally an
// unknown language.
TEST_F(CardTextRefreshTest, RefreshCopiesTheCurrentLanguagesTexts) {
  platform::Ref<platform::GameObject> object =
      platform::GameObject::New(std::string(LocalizationConfig::AppManagerObjectName));
  // The refresh handler looks for an AppManager on the object it receives, so the manager has to
  // be a component here and not a plain member.
  platform::Ref<AppManager> manager = object->AddComponent<AppManager>();
  manager->CardTexts = std::make_shared<CardTextTable>();
  for (std::string_view n : {"Novice", "Hare", "Twin"}) {
    CardTextEntry e;
    e.Name = std::string(n);
    manager->CardTexts->Entries.push_back(e);
  }
  // Only the stored copies are filled. The shown texts start empty, so text found in them later
  // must have come from a refresh.
  manager->FillFirstTextsBase();
  manager->FillFirstTextsAlternate();
  manager->FillSecondTextsBase();
  manager->FillSecondTextsAlternate();
  // An empty alternate text is copied like any other; the refresh does not fall back to the base
  // text.
  manager->CardTexts->Entries[0].SecondTextAlternate.clear();  // no alternate text

  // Without the localization object nothing changes.
  Localization::SetCurrentLanguage(std::string(LocalizationConfig::AlternateLanguage));
  manager->RefreshLanguage();
  // The alternate text is stored and the language is set, yet the shown text stays empty because
  // RefreshLanguage returns when Find gives no object.
  EXPECT_EQ(manager->CardTexts->Entries[1].FirstText, "");

  auto localization = MakeManager(std::string(LocalizationConfig::ObjectName),
                                  std::string(LocalizationConfig::BaseLanguage));
  localization->SetLanguage(std::string(LocalizationConfig::AlternateLanguage));  // refreshes through the handler
  for (const CardTextEntry& e : manager->CardTexts->Entries) {
    EXPECT_EQ(e.FirstText, e.FirstTextAlternate);
    EXPECT_EQ(e.SecondText, e.SecondTextAlternate);
  }
  EXPECT_EQ(manager->CardTexts->Entries[0].SecondText, "");
  // Switching back shows that the refresh leaves the stored copies intact: the base texts return
  // without another fill.
  localization->SetLanguage(std::string(LocalizationConfig::BaseLanguage));
  for (const CardTextEntry& e : manager->CardTexts->Entries) {
    EXPECT_EQ(e.FirstText, e.FirstTextBase);
    EXPECT_EQ(e.SecondText, e.SecondTextBase);
  }
  // A language that is neither keeps the shown texts.
  localization->SetLanguage("Klingon");
  // The base texts from the previous switch are still shown.
  EXPECT_EQ(manager->CardTexts->Entries[1].FirstText, manager->CardTexts->Entries[1].FirstTextBase);
}

}  // namespace
}  // namespace app
