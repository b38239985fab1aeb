// Saved matches (GameMatch::FromJson). Properties: a text that fails to load
// leaves the match as it was; a match that loads saves to a text that loads
// back and saves the same again.
#include <string>

#include "classlib/errors.h"
#include "classlib/json_value.h"
#include "fuzz/fuzz_support.h"
#include "match/game_match.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  match::GameMatch m;
  m.NewGame(&match::AgentKind::Kind0(), nullptr, 1, 0, std::nullopt, std::nullopt, -1.0, -1.0);
  const std::string before = m.ToJson();
  try {
    m.FromJson(text);
  } catch (const classlib::Error&) {
    fuzz::Check(m.ToJson() == before, "a saved match that fails to load changes nothing",
                m.ToJson());
    return 0;
  }
  const std::string saved = m.ToJson();
  try {
    if (fuzz::HasHugeWholeNumber(classlib::JsonValue::ParseOrThrow(saved))) return 0;
  } catch (const classlib::Error& e) {
    fuzz::Fail("a saved match is JSON", saved + "\n" + e.what());
  }
  match::GameMatch again;
  try {
    again.FromJson(saved);
  } catch (const classlib::Error& e) {
    fuzz::Fail("a saved match loads back", saved + "\n" + e.what());
  }
  fuzz::Check(again.ToJson() == saved, "a loaded match saves the same text", saved);
  fuzz::Check(again.GetHistoryCopy() == m.GetHistoryCopy(), "the history loads back", saved);
  return 0;
}
