#pragma once
// Fills the application manager's match-layer link with the match object and
// the self-play harness, so that the start-up benchmark, the self-tests and
// the developer games run on the real rules.
#include <memory>

#include "app/manager/app_links.h"

namespace tools {

// A match handle over a new GameMatch.
std::unique_ptr<app::MatchHandle> NewMatchHandle();
// The link: new matches and the benchmark over SelfPlayHarness.
app::MatchLayerLink MakeMatchLayerLink();
// Registers it (main thread, at start-up).
void InstallMatchLayerLink();

}  // namespace tools
