/*
 * Gives all callers one shared MemoryPrefs, constructed on the first call.
 */
#include "app/protected_prefs.h"

namespace app {

PrefsBackend& DefaultPrefsBackend() {
  static MemoryPrefs prefs;
  return prefs;
}

}  // namespace app
