#pragma once
// The five start-page samples.

namespace corv {

struct AppState;

// Replaces AppState.template_previews with the default sample of Flow, Org,
// Timeline, Mind and Block, in that order, in the interface language.
void build_template_gallery(AppState& app);

}  // namespace corv
