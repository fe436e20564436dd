#pragma once
// The desktop's CLIPBOARD selection through GTK 3 on X11.
//
// X11 keeps no sequence number, so this keeps one: it moves with every write
// of ours and whenever our content stops being the clipboard's, which is the
// case once we no longer own the selection or it no longer offers our private
// target with the generation of our last write. Our content is handed to the
// desktop's clipboard manager when the program ends, so a copy survives
// quitting.

#include <memory>

#include "platform/clipboard.h"

namespace corv {

// Initialises GTK once (for X11 only, keeping the process's locale); null
// when no display can be opened.
std::unique_ptr<SystemClipboard> make_gtk_clipboard();

}  // namespace corv
