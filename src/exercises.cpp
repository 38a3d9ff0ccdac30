// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercises.h"

namespace exercises {

std::span<const std::int32_t> divisorTable(std::int32_t dividend)
{
    switch (dividend) {
    case 8: return B8;
    case 10: return B10;
    case 12: return B12;
    case 14: return B14;
    case 15: return B15;
    case 16: return B16;
    case 18: return B18;
    case 20: return B20;
    case 21: return B21;
    case 24: return B24;
    case 27: return B27;
    case 28: return B28;
    case 32: return B32;
    case 35: return B35;
    case 36: return B36;
    case 42: return B42;
    case 45: return B45;
    case 48: return B48;
    case 49: return B49;
    case 54: return B54;
    case 56: return B56;
    case 63: return B63;
    case 64: return B64;
    case 72: return B72;
    case 81: return B81;
    default: return {};
    }
}

namespace {
// uniform_int_distribution rejects out-of-range values, so there is no
// modulo bias towards the low indices.
std::size_t uniformIndex(Generator &generator, std::size_t count)
{
    std::uniform_int_distribution<std::size_t> pick(0, count - 1);
    return pick(generator);
}
} // namespace

Exercise draw(Generator &generator)
{
    const std::int32_t dividend = A[uniformIndex(generator, A.size())];
    if (dividend == 9)
        return {9, 3};
    const auto table = divisorTable(dividend);
    return {dividend, table[uniformIndex(generator, table.size())]};
}

std::vector<Exercise> allExercises()
{
    std::vector<Exercise> all;
    for (const std::int32_t dividend : A) {
        if (dividend == 9) {
            all.push_back({9, 3});
            continue;
        }
        for (const std::int32_t divisor : divisorTable(dividend))
            all.push_back({dividend, divisor});
    }
    return all;
}

} // namespace exercises
