#pragma once
// The compact numbers of the binary workbook formats: a 30-bit integer or
// the top of a double, either of them perhaps in hundredths.

#include <cstdint>

namespace corv {

double rk_number(std::uint32_t rk);

}  // namespace corv
