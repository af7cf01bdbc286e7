/*
 * Stores weights as running totals, so a random pick becomes a binary search over a sorted list.
 */
#include "WeightedTable.h"

#include "RandomSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

WeightedTable::WeightedTable(const std::span<const double> weights)
{
    cumulative.reserve(weights.size());
    double total = 0.0;
    for (const double weight : weights) {
        total += weight;
        cumulative.push_back(total);
    }
    // An empty list sums to zero and is rejected here, so Pick() can rely on cumulative.back().
    // The negated test also catches a NaN total.
    if (!(total > 0.0)) {
        throw std::invalid_argument("WeightedTable needs a positive total weight");
    }
}

WeightedTable WeightedTable::Zipf(const std::size_t count, const double exponent)
{
    std::vector<double> weights(count);
    for (std::size_t rank = 0; rank < count; ++rank) {
        weights[rank] = 1.0 / std::pow(static_cast<double>(rank + 1), exponent);
    }
    return WeightedTable(weights);
}

std::size_t WeightedTable::Pick(RandomSource &random) const
{
    // With weights 1, 0, 3 the totals are 1, 1, 4: a target of 0.5 gives index 0, and 1.0 gives
    // index 2.
    const double target = random.Unit() * cumulative.back();
    const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), target);
    // upper_bound never lands on a zero-weight item; min() covers the product rounding up to the
    // total.
    return std::min(static_cast<std::size_t>(found - cumulative.begin()), cumulative.size() - 1);
}
