#pragma once
// The state of the open table-import dialog. Its fields come with the import
// dialog; until then the application state only tests whether one is open.

namespace corv {

struct ImportState {};

}  // namespace corv
