#pragma once
// The notice that says why a stage or a card is still closed: a line of text
// by type, faded in over its own canvas group and faded out on dismissal. The
// map's detail screen and the guided match's notices use it.
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace notice_text_config {
inline constexpr std::string_view kHeadFirst = "NOTICE: ";
inline constexpr std::string_view kHeadSecond = "HINWEIS: ";
inline constexpr std::string_view kPlainFirst = "Win the stages in order to open this one.";
inline constexpr std::string_view kPlainSecond = "Gewinne die Stufen der Reihe nach, um diese zu öffnen.";
inline constexpr std::string_view kKindOneFirst = "Win this stage to complete the node of ";
inline constexpr std::string_view kKindOneSecond = "Gewinne diese Stufe, um den Knoten abzuschließen: ";
inline constexpr std::string_view kKindTwoFirst = "Win this stage to earn the card ";
inline constexpr std::string_view kKindTwoSecond = "Gewinne diese Stufe und erhalte die Karte ";
inline constexpr std::string_view kKindTwoTailFirst = "for your own matches.";
inline constexpr std::string_view kKindTwoTailSecond = "für deine eigenen Partien.";
inline constexpr std::string_view kOpenMark = "\u201c";
inline constexpr std::string_view kCloseMark = "\u201d.";
inline constexpr std::string_view kMiddleMark = "\u201d ";
}  // namespace notice_text_config

class NoticeTextFormatter : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;
  bool closing = false;
  std::string headText{notice_text_config::kHeadFirst};
  std::string plainText{notice_text_config::kPlainFirst};
  std::string kindOneText{notice_text_config::kKindOneFirst};
  std::string kindTwoText{notice_text_config::kKindTwoFirst};
  std::string kindTwoTail{notice_text_config::kKindTwoTailFirst};

  void Start() override;
  // The label's text by type (0 plain, 1 and 2 with the name between marks,
  // 3 the text itself, other types leave it), then a 0.25 s fade in.
  void Format(int type, const std::string& text);
  void Dismiss();
  platform::IEnumerator DismissRoutine();
};

}  // namespace game
