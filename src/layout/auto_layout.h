#pragma once
// The one entry point of automatic layout: picks the layout for the diagram
// kind, then moves the drawing back so one anchor node keeps its centre and
// rounds every coordinate to a whole unit.

#include "model/types.h"

namespace corv {

// Arranges the nodes of `doc` in place according to `doc.kind`; never fails.
void layout_doc(Doc& doc);

}  // namespace corv
