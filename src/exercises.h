// SPDX-License-Identifier: GPL-3.0-or-later
// The division facts the learner practises, and how one is picked.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace exercises {

// The divisors that may be asked with each dividend.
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
// 49 : 49 = 1 is asked on purpose: the only exercise whose quotient is 1,
// and the only two-digit divisor besides 10.
inline constexpr std::array<std::int32_t, 2> B49{7, 49};
inline constexpr std::array<std::int32_t, 2> B54{6, 9};
inline constexpr std::array<std::int32_t, 2> B56{7, 8};
inline constexpr std::array<std::int32_t, 2> B63{7, 9};
inline constexpr std::array<std::int32_t, 1> B64{8};
inline constexpr std::array<std::int32_t, 2> B72{8, 9};
inline constexpr std::array<std::int32_t, 1> B81{9};

// 9 has no table: it is always asked with this divisor, without a draw.
inline constexpr std::int32_t nineDivisor = 3;

// Every dividend with its table, in the order the draw indexes them.
struct Dividend {
    std::int32_t value;
    std::span<const std::int32_t> divisors; // empty for 9
};
inline constexpr std::array<Dividend, 26> dividends{
    {{8, B8},   {9, {}},   {10, B10}, {12, B12}, {14, B14}, {15, B15}, {16, B16},
     {18, B18}, {20, B20}, {21, B21}, {24, B24}, {27, B27}, {28, B28}, {32, B32},
     {35, B35}, {36, B36}, {42, B42}, {45, B45}, {48, B48}, {49, B49}, {54, B54},
     {56, B56}, {63, B63}, {64, B64}, {72, B72}, {81, B81}}};

// The dividends alone, as the draw's table.
inline constexpr std::array<std::int32_t, 26> A = [] {
    std::array<std::int32_t, 26> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = dividends[i].value;
    return values;
}();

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
