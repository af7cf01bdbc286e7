#pragma once

#include <cstddef>
#include <span>
#include <vector>

class RandomSource;

// Picks indices with probability proportional to fixed weights.
class WeightedTable
{
public:
    explicit WeightedTable(std::span<const double> weights);
    // Rank r (from 0) gets weight 1 / (r + 1)^exponent: a few frequent items and a long tail.
    static WeightedTable Zipf(std::size_t count, double exponent);

    std::size_t Pick(RandomSource &random) const;
    std::size_t Size() const { return cumulative.size(); }

private:
    std::vector<double> cumulative;
};
