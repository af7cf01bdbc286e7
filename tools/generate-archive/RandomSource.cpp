#include "RandomSource.h"

RandomSource::RandomSource(const std::uint64_t seed) : engine(seed) {}

std::uint64_t RandomSource::Mix(const std::uint64_t seed, const std::uint64_t stream)
{
    // splitmix64 finaliser: nearby seeds and stream numbers give unrelated engine states.
    std::uint64_t z = seed + (stream + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

std::uint64_t RandomSource::Next()
{
    return engine();
}

std::size_t RandomSource::Below(const std::size_t bound)
{
    // The modulo bias is far below anything a synthetic archive could show.
    return static_cast<std::size_t>(Next() % bound);
}

int RandomSource::Between(const int low, const int high)
{
    return low + static_cast<int>(Below(static_cast<std::size_t>(high - low) + 1));
}

double RandomSource::Unit()
{
    constexpr double twoToMinus53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(Next() >> 11U) * twoToMinus53;
}

bool RandomSource::Chance(const double probability)
{
    return Unit() < probability;
}
