// The hints one group of player actions shows are the ones another hides:
// the pass prompt that the after-step handler and the card actions show is
// hidden by the pass, the card steps' hints by the turn advance, and the
// commit hint is the one whose dome toggle the queries read.
#include <gtest/gtest.h>

#include <string_view>

#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/handler_config.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/presentation_config.h"

namespace game {
namespace {

TEST(CardRoles, EveryGroupNamesAHintAndACardAlike) {
  namespace C = config::card_actions;
  const std::string_view hints[][3] = {
      {handler::kPassPromptChoicesHint, C::kPassPromptChoicesHint, config::kPassPromptChoicesHint},
      {handler::kPassPromptOfferHint, C::kPassPromptOfferHint, config::kPassPromptOfferHint},
      {handler::kPassCounterStepHint, C::kPassCounterStepHint, config::kPassCounterStepHint},
      {handler::kPassTwoWorkerStepHint, C::kPassTwoWorkerStepHint, config::kPassTwoWorkerStepHint},
      {handler::kPassGroupStepHint, C::kPassGroupStepHint, config::kPassGroupStepHint},
      {handler::kPassRecordedWorkerHint, C::kPassRecordedWorkerHint, config::kPassRecordedWorkerHint},
      {handler::kStepChoiceHint, C::kStepChoiceHint, config::kStepChoiceHint},
      {handler::kStepChoiceArmedHint, C::kStepChoiceArmedHint, config::kStepChoiceArmedHint},
      {handler::kSpecialMoveHint, C::kSpecialMoveHint, config::kSpecialMoveHint},
      {handler::kSpecialMoveOfferHint, C::kSpecialMoveOfferHint, config::kSpecialMoveOfferHint},
      {handler::kOtherWorkerPassHint, C::kOtherWorkerPassHint, config::roles::kOtherWorkerPassHint},
      {handler::kCommitHint, config::roles::kCommitHint, config::kCommitHint},
  };
  for (const auto& h : hints) {
    EXPECT_EQ(h[0], h[1]);
    EXPECT_EQ(h[1], h[2]);
  }
  // The pass and the commit hints are hints of the panel, which hides them
  // all at a change of turn.
  auto inPanel = [](std::string_view name) {
    for (std::string_view n : config::kHintPanelOrder) {
      if (n == name) return true;
    }
    return false;
  };
  EXPECT_TRUE(inPanel(config::kPassHint));
  EXPECT_TRUE(inPanel(handler::kCommitHint));
  EXPECT_EQ(handler::kHandOverCard.index, C::kHandOverCard.index);
  EXPECT_EQ(handler::kPassCard.index, C::kPassCard.index);
  EXPECT_EQ(config::kCounterCard.index, handler::kCounterCard.index);
}

}  // namespace
}  // namespace game
