#pragma once
// Something that shows token values (a localized text, a localized dropdown)
// and must redraw when one of them changes.
namespace app {

class LocToken;

class LocTokenObserver {
 public:
  virtual ~LocTokenObserver() = default;
  // Looks the display's translation up again and redraws.
  virtual void UpdateLocalization() = 0;
  // Remembers that the display depends on the token.
  virtual void TrackToken(LocToken* token) = 0;
  virtual void UntrackToken(LocToken* token) = 0;
  // Tells each remembered token to drop this observer, then forgets them all.
  virtual void UntrackAllTokens() = 0;
};

}  // namespace app
