#pragma once
// The label of the online scene while a match is being found: one of four
// cycles of four frames, half a second apart, chosen from the stored online
// settings (a private match's creator sees its code, a joiner the code it
// looks for and then whether it was found, everybody else a general text).
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

class AnimatedStatusText : public platform::MonoBehaviour {
 public:
  std::string value;
  bool switched = false;
  std::string publicText;
  std::string creatorText;
  std::string creatorTail;
  std::string joinerText;
  std::string notFoundText;

  AnimatedStatusText();
  void Start() override;
  void Update() override;

  platform::IEnumerator CreatorCycle();
  platform::IEnumerator JoinerCycle();
  platform::IEnumerator NotFoundCycle();
  platform::IEnumerator GeneralCycle();

 private:
  void Write(const std::string& text);
};

}  // namespace game
