#pragma once
// The game's own localization set-up: the shipped language files of the two
// languages, registered as resources, and a manager that knows both
// languages with their system-language and culture aliases.
#include <string>

#include "app/localization/localization.h"

namespace app {

struct LocalizationSetup {
  // Where the shipped language files are: $TOWERS_RESOURCES/localization when
  // the variable is set, else app/resources/localization next to the sources.
  static std::string ShippedFolder();
  // Registers the two shipped files with Resources under their resource
  // paths (LocalizationConfig). A missing file is logged; returns how many
  // were registered. Reads the other language's caption catalog too. Call
  // again after Engine::Reset.
  static int RegisterShippedLanguageFiles(const std::string& folder = ShippedFolder());
  // A manager object named after LocalizationConfig::ObjectName, with the
  // base language as default, both languages and their aliases, and one
  // language file source per language as children; the table is built and
  // the interface texts follow its language (CaptionCatalog).
  static platform::Ref<Localization> CreateManager();
};

}  // namespace app
