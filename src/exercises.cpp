// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercises.h"

namespace exercises {

std::span<const std::int32_t> divisorTable(std::int32_t dividend)
{
    for (const Dividend &entry : dividends)
        if (entry.value == dividend)
            return entry.divisors;
    // An unknown dividend gives the same empty span as a listed one without divisors, so callers
    // cannot tell them apart.
    return {};
}

namespace {
// uniform_int_distribution rejects out-of-range values, so there is no
// modulo bias towards the low indices.
std::size_t uniformIndex(Generator &generator, std::size_t count)
{
    // Both bounds are inclusive. The count must be at least 1: 0 would wrap to the largest size_t.
    std::uniform_int_distribution<std::size_t> pick(0, count - 1);
    return pick(generator);
}
} // namespace

Exercise draw(Generator &generator)
{
    const Dividend &entry = dividends[uniformIndex(generator, A.size())];
    // Must come before the second draw, which needs a non-empty list.
    if (entry.divisors.empty())
        return {entry.value, nineDivisor};
    return {entry.value, entry.divisors[uniformIndex(generator, entry.divisors.size())]};
}

std::vector<Exercise> allExercises()
{
    std::vector<Exercise> all;
    for (const Dividend &entry : dividends) {
        // The same fallback as in draw(), so a dividend without divisors still contributes one
        // exercise.
        if (entry.divisors.empty())
            all.push_back({entry.value, nineDivisor});
        for (const std::int32_t divisor : entry.divisors)
            all.push_back({entry.value, divisor});
    }
    return all;
}

} // namespace exercises
