#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

// Deterministic random numbers. Only the raw engine output is used (no std distributions,
// whose algorithms differ between standard libraries), so a seed yields the same archive
// everywhere.
class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed);

    // Derives an independent stream, e.g. one per book, from a base seed and a stream number.
    static std::uint64_t Mix(std::uint64_t seed, std::uint64_t stream);

    std::uint64_t Next();
    // Uniform in [0, bound); bound must be positive.
    std::size_t Below(std::size_t bound);
    // Uniform in [low, high].
    int Between(int low, int high);
    // Uniform in [0, 1).
    double Unit();
    bool Chance(double probability);

    // Any non-empty random-access container.
    template <typename Container> const auto &Pick(const Container &items)
    {
        return *std::next(std::begin(items), static_cast<std::ptrdiff_t>(Below(std::size(items))));
    }

    template <typename T> void Shuffle(std::vector<T> &items)
    {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[Below(i)]);
        }
    }

private:
    std::mt19937_64 engine;
};
