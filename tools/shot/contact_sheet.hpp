// bramblecroft-shot --contact-sheet DIR: every model of the art list on labelled grids, and a
// strip of a walking settler, as PNGs for looking the art over.
#pragma once

#include "host/app/app.hpp"

#include <string>

namespace bramble {

// Renders the sheets into `dir` (created if missing). Returns the process exit code.
int runContactSheet(const std::string& dir, AppOptions options);

} // namespace bramble
