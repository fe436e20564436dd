#pragma once
// The fonts exported text is drawn with: the measuring faces' own files (the
// measuring font and its fallbacks, regular and bold), the measuring font
// answering to the family the SVG names. Built once per process, from any
// thread; a second thread waits for the first build.

#include <cstdint>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace corv {

// The font configuration of every render; owned by the process.
FcConfig* EXPORT_FONT_DB();

// Body of the start-up thread: builds the configuration so that the first
// export does not wait for it.
void preload_export_font_db();

// How many font files the configuration holds, and whether it fell back to
// the system's fonts because no measuring face could be read.
struct ExportFontSummary {
    int files = 0;
    bool system_fonts = false;
};
ExportFontSummary export_font_summary();

// Test hook: one more fallback font after the measuring fonts' own. Takes
// effect only when called before the configuration is first built.
void add_export_font_for_testing(std::vector<std::uint8_t> bytes);

}  // namespace corv
