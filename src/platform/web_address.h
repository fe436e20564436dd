#pragma once
// Opening a web address with the desktop's default handler, never through a shell.

#include <string>

#include "model/result.h"

namespace corv {

Result<void> open_web_address(const std::string& address);

}  // namespace corv
