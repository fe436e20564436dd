#pragma once
// GTK for the clipboard and the file dialogs: started once, on X11 only,
// leaving the process's locale alone (number texts must not follow it).

namespace corv {

// True when GTK is ready; false when no display could be opened.
bool ensure_gtk();

}  // namespace corv
