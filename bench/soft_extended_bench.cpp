// The software extended arithmetic alone, per operation: the inline common case, and the cases done out of line
// (the square root, subnormal and zero results, the rarer roundings to double), over fixed operands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arithmetic/soft_extended.h"

namespace zorvanta {
namespace {

constexpr std::size_t kCount = 1024;

// Normal values between 2^-30 and 2^30, either sign unless positive.
std::vector<SoftExtended> Normals(std::uint64_t seed, bool positive)
{
    std::mt19937_64 random(seed);
    std::vector<SoftExtended> values;
    for (std::size_t i = 0; i < kCount; ++i) {
        const int field = SoftExtended::kBias - 30 + static_cast<int>(random() % 61);
        const std::uint16_t sign = positive || (random() & 1) == 0 ? 0 : 0x8000;
        values.push_back(
            SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), random() | SoftExtended::kIntegerBit));
    }
    return values;
}

// Subnormal values, from a half of the smallest normal down to some 2^-40 of it.
std::vector<SoftExtended> Subnormals(std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<SoftExtended> values;
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::uint16_t sign = (random() & 1) == 0 ? 0 : 0x8000;
        values.push_back(SoftExtended::FromBits(sign, (random() | SoftExtended::kIntegerBit) >> (1 + random() % 40)));
    }
    return values;
}

// Values scaled by 2^scale.
std::vector<SoftExtended> Scaled(std::vector<SoftExtended> values, int scale)
{
    for (SoftExtended& v : values)
        v = SoftExtended::FromBits(static_cast<std::uint16_t>(v.SignExponent() + scale), v.Significand());
    return values;
}

template <typename Operation>
void Run(benchmark::State& state, const std::vector<SoftExtended>& a, const std::vector<SoftExtended>& b,
         Operation operation)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) benchmark::DoNotOptimize(operation(a[i], b[i]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_SoftExtendedNormal(benchmark::State& state)
{
    const auto a = Normals(1, false), b = Normals(2, false);
    Run(state, a, b, [](SoftExtended x, SoftExtended y) { return (x + y) * y - x / y; });
    state.SetLabel("+, * and / of normal values, inline");
}
BENCHMARK(BM_SoftExtendedNormal);

void BM_SoftExtendedSqrt(benchmark::State& state)
{
    const auto a = Normals(3, true);
    Run(state, a, a, [](SoftExtended x, SoftExtended) { return Sqrt(x); });
}
BENCHMARK(BM_SoftExtendedSqrt);

void BM_SoftExtendedSubnormal(benchmark::State& state)
{
    // Products and quotients of subnormal operands, most of them subnormal too.
    const auto a = Subnormals(4), b = Normals(5, false);
    Run(state, a, b, [](SoftExtended x, SoftExtended y) { return x * y + x / y; });
}
BENCHMARK(BM_SoftExtendedSubnormal);

void BM_SoftExtendedZeroOperand(benchmark::State& state)
{
    const auto a = Normals(6, false);
    const std::vector<SoftExtended> zeros(kCount);
    Run(state, a, zeros, [](SoftExtended x, SoftExtended zero) { return x + zero; });
}
BENCHMARK(BM_SoftExtendedZeroOperand);

void BM_SoftExtendedToSubnormalDouble(benchmark::State& state)
{
    const auto a = Scaled(Normals(7, true), -1050);
    Run(state, a, a, [](SoftExtended x, SoftExtended) { return x.ToDouble(); });
}
BENCHMARK(BM_SoftExtendedToSubnormalDouble);

}  // namespace
}  // namespace zorvanta
