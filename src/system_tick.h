// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Milliseconds since the system started, truncated to 32 bits: the draw is
// started afresh from it at every new exercise.
std::uint32_t systemTick();
