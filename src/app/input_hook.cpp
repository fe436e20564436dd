#include "app/input_hook.h"

namespace corv {

// Every event passes to the toolkit until the canvas keys have their rules.
void input_hook(AppState&, RawInput&) {}

}  // namespace corv
