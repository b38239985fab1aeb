#pragma once
// The analysis panel's widgets as the match scene builds them. The handlers
// they are bound to are operations of AIController
// (controller/analysis/analysis_panel.h, board_editor.h).
#include "platform/core/object.h"

namespace game {

class AIController;

// Makes the panel root (named kAnalysisPanelName) with all its widgets under
// `parent` (a canvas object, or none), the marker board object, and binds
// the sliders, toggles and buttons to the controller's handlers. Returns the
// root.
platform::Ref<platform::GameObject> CreateAnalysisPanel(AIController& ai,
                                                         const platform::Ref<platform::GameObject>& parent);

}  // namespace game
