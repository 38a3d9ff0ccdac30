// SPDX-License-Identifier: GPL-3.0-or-later
// The division facts the learner practises, and how one is picked.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace exercises {

// Dividends, in the order the draw indexes them.
inline constexpr std::array<std::int32_t, 26> A{
    8, 9, 10, 12, 14, 15, 16, 18, 20, 21, 24, 27, 28,
    32, 35, 36, 42, 45, 48, 49, 54, 56, 63, 64, 72, 81};

// The divisors that may be asked with each dividend. 9 has no table: it is
// always asked with 3.
inline constexpr std::array<std::int32_t, 2> B8{2, 4};
inline constexpr std::array<std::int32_t, 2> B10{2, 5};
inline constexpr std::array<std::int32_t, 4> B12{2, 3, 4, 6};
inline constexpr std::array<std::int32_t, 2> B14{2, 7};
inline constexpr std::array<std::int32_t, 2> B15{3, 5};
inline constexpr std::array<std::int32_t, 3> B16{2, 4, 8};
inline constexpr std::array<std::int32_t, 4> B18{2, 3, 6, 9};
inline constexpr std::array<std::int32_t, 4> B20{2, 4, 5, 10};
inline constexpr std::array<std::int32_t, 2> B21{3, 7};
inline constexpr std::array<std::int32_t, 4> B24{3, 4, 6, 8};
inline constexpr std::array<std::int32_t, 2> B27{3, 9};
inline constexpr std::array<std::int32_t, 2> B28{4, 7};
inline constexpr std::array<std::int32_t, 2> B32{4, 8};
inline constexpr std::array<std::int32_t, 2> B35{5, 7};
inline constexpr std::array<std::int32_t, 2> B36{4, 9};
inline constexpr std::array<std::int32_t, 2> B42{6, 7};
inline constexpr std::array<std::int32_t, 2> B45{5, 9};
inline constexpr std::array<std::int32_t, 2> B48{6, 8};
inline constexpr std::array<std::int32_t, 2> B49{7, 49};
inline constexpr std::array<std::int32_t, 2> B54{6, 9};
inline constexpr std::array<std::int32_t, 2> B56{7, 8};
inline constexpr std::array<std::int32_t, 2> B63{7, 9};
inline constexpr std::array<std::int32_t, 1> B64{8};
inline constexpr std::array<std::int32_t, 2> B72{8, 9};
inline constexpr std::array<std::int32_t, 1> B81{9};

// The divisor table of a dividend; empty for 9 and for numbers not in A.
std::span<const std::int32_t> divisorTable(std::int32_t dividend);

struct Exercise {
    std::int32_t dividend = 0;
    std::int32_t divisor = 0;
    friend bool operator==(const Exercise &, const Exercise &) = default;
};

// The generator is made afresh for every exercise from the millisecond tick.
using Generator = std::mt19937;

// Picks a dividend uniformly from A, then a divisor uniformly from its table
// (9 always gets 3 without a draw). One draw for the dividend, one for the
// divisor, even where the table has a single entry.
Exercise draw(Generator &generator);

// Every exercise the tables can produce, in table order.
std::vector<Exercise> allExercises();

} // namespace exercises
