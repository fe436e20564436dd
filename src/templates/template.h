#pragma once
// The sample-diagram generator: a small request in, a complete themed and
// laid-out document out.

#include <chrono>

#include "model/types.h"
#include "templates/template_request.h"

namespace corv {

// A UTC calendar month; the only part of the date the samples show.
struct YearMonth {
    int year = 1970;
    unsigned month = 1;  // 1 .. 12
    bool operator==(const YearMonth&) const = default;
};

// Month and year of `t` in UTC; instants before 1970 count as January 1970.
YearMonth utc_year_month(std::chrono::system_clock::time_point t);
inline YearMonth current_utc_year_month() { return utc_year_month(std::chrono::system_clock::now()); }

// Texts follow UI_LANG at the time of the call. `today` dates the timeline
// milestones; callers other than tests leave it to the system clock.
Doc build_template(const TemplateRequest& request, YearMonth today = current_utc_year_month());

// Flowchart step: a rework node after `decision` ("No") looping back to
// `step_before`.
void add_rework_loop(const Style& node_style, const EdgeStyle& edge_style, Doc& doc, Id decision,
                     Id step_before, std::uint32_t number);

}  // namespace corv
