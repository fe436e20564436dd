#pragma once
// Offscreen pictures on the current OpenGL 3 context, rendered by the
// toolkit's own OpenGL renderer into framebuffer objects.

#include "platform/offscreen_pictures.h"

namespace corv {

OffscreenPictures gl_offscreen_pictures();

}  // namespace corv
