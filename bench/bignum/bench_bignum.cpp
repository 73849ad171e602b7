// Amount arithmetic and text beside the same work written directly on GMP.
// Every CBigInteger case has a baseline of the same size on mpz_class (the text
// case: mpz_get_str into a buffer); after the run a table gives each case's time
// as a ratio to its baseline, the heap allocations per operation (operator new
// and GMP's allocator both counted), and for small sums and products the bare
// 128-bit loop as the floor.

#include "bench/bignum/AllocationCount.h"
#include "src/bignum/CBigInteger.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using tb::CBigInteger;

constexpr std::size_t kPool = 1024;  // a power of two

// Values with two decimals: whole parts below 10^12, or of about 60 digits.
std::vector<std::string> Texts(bool large) {
    std::mt19937_64 rng(large ? 60 : 12);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kPool; ++i) {
        std::string t;
        const std::size_t digits = large ? 60 : 1 + rng() % 12;
        for (std::size_t k = 0; k < digits; ++k) t += static_cast<char>('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
        t += '.';
        t += static_cast<char>('0' + rng() % 10);
        t += static_cast<char>('0' + rng() % 10);
        out.push_back(t);
    }
    return out;
}

struct Pools {
    std::vector<CBigInteger> values;
    std::vector<mpz_class> stored;  // the same values times 100
};

const Pools& GetPools(bool large) {
    static const Pools pools[2] = {
        [] {
            Pools p;
            for (const std::string& t : Texts(false)) {
                p.values.emplace_back(t);
                p.stored.emplace_back(p.values.back().StoredText());
            }
            return p;
        }(),
        [] {
            Pools p;
            for (const std::string& t : Texts(true)) {
                p.values.emplace_back(t);
                p.stored.emplace_back(p.values.back().StoredText());
            }
            return p;
        }(),
    };
    return pools[large ? 1 : 0];
}

void CountAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(tb::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

enum class Op { Add, Mul, Units };

void Amount(benchmark::State& state, Op op, bool large) {
    const std::vector<CBigInteger>& v = GetPools(large).values;
    std::size_t i = 0;
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        const CBigInteger& a = v[i & (kPool - 1)];
        const CBigInteger& b = v[(i * 7 + 3) & (kPool - 1)];
        ++i;
        switch (op) {
        case Op::Add: {
            CBigInteger r = a + b;
            benchmark::DoNotOptimize(r);
            break;
        }
        case Op::Mul: {
            CBigInteger r = a * b;
            benchmark::DoNotOptimize(r);
            break;
        }
        case Op::Units: {
            std::string r = a.ToNumberWithUnits();
            benchmark::DoNotOptimize(r);
            break;
        }
        }
    }
    CountAllocations(state, before);
}

// The baseline: the stored integers kept in mpz_class, each result a new one.
void Gmp(benchmark::State& state, Op op, bool large) {
    const std::vector<mpz_class>& v = GetPools(large).stored;
    char buf[256];
    std::size_t i = 0;
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        const mpz_class& a = v[i & (kPool - 1)];
        const mpz_class& b = v[(i * 7 + 3) & (kPool - 1)];
        ++i;
        switch (op) {
        case Op::Add: {
            mpz_class r = a + b;
            benchmark::DoNotOptimize(r);
            break;
        }
        case Op::Mul: {
            mpz_class r = a * b / 100;
            benchmark::DoNotOptimize(r);
            break;
        }
        case Op::Units:
            benchmark::DoNotOptimize(mpz_get_str(buf, 10, a.get_mpz_t()));
            benchmark::ClobberMemory();
            break;
        }
    }
    CountAllocations(state, before);
}

// The floor of the loop itself: the same small operations on bare 128-bit
// integers, with no overflow check and no GMP fallback.
__extension__ typedef __int128 Raw;

void RawLoop(benchmark::State& state, Op op) {
    std::vector<Raw> v;
    for (const mpz_class& z : GetPools(false).stored) v.push_back(static_cast<Raw>(z.get_si()));
    std::size_t i = 0;
    for (auto _ : state) {
        const Raw a = v[i & (kPool - 1)];
        const Raw b = v[(i * 7 + 3) & (kPool - 1)];
        ++i;
        Raw r = op == Op::Add ? a + b : a * b / 100;
        benchmark::DoNotOptimize(r);
    }
}

const char* const kCases[][2] = {
    {"add", "small"}, {"mul", "small"}, {"units", "small"},
    {"add", "large"}, {"mul", "large"}, {"units", "large"},
};

// Keeps each case's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the median stands for the case.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && (r.run_type != Run::RT_Iteration || r.iterations == 0)) continue;
            const std::string name = r.run_name.str();
            m_ns[name] = r.GetAdjustedRealTime();
            if (auto it = r.counters.find("allocs/op"); it != r.counters.end()) m_allocs[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-14s %12s %12s %8s %14s %14s %10s\n", "case", "amount ns", "mpz ns", "ratio", "allocs/op",
                    "mpz allocs/op", "raw ns");
        for (const auto& c : kCases) {
            const std::string amount = std::string("amount/") + c[0] + "/" + c[1];
            const std::string gmp = std::string("mpz/") + c[0] + "/" + c[1];
            if (!m_ns.contains(amount) || !m_ns.contains(gmp)) continue;
            const std::string raw = std::string("raw/") + c[0] + "/" + c[1];
            std::printf("%-14s %12.2f %12.2f %8.2f %14.2f %14.2f", (std::string(c[0]) + "/" + c[1]).c_str(),
                        m_ns.at(amount), m_ns.at(gmp), m_ns.at(amount) / m_ns.at(gmp), m_allocs.at(amount),
                        m_allocs.at(gmp));
            if (m_ns.contains(raw)) std::printf(" %10.2f", m_ns.at(raw));
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_allocs;
};

} // namespace

int main(int argc, char** argv) {
    tb::bench::CountGmpAllocations();
    for (const auto& c : kCases) {
        const std::string op = c[0];
        const bool large = std::string(c[1]) == "large";
        const Op o = op == "add" ? Op::Add : op == "mul" ? Op::Mul : Op::Units;
        benchmark::RegisterBenchmark((std::string("mpz/") + c[0] + "/" + c[1]).c_str(),
                                     [o, large](benchmark::State& s) { Gmp(s, o, large); });
        benchmark::RegisterBenchmark((std::string("amount/") + c[0] + "/" + c[1]).c_str(),
                                     [o, large](benchmark::State& s) { Amount(s, o, large); });
    }
    benchmark::RegisterBenchmark("raw/add/small", [](benchmark::State& s) { RawLoop(s, Op::Add); });
    benchmark::RegisterBenchmark("raw/mul/small", [](benchmark::State& s) { RawLoop(s, Op::Mul); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    (void)GetPools(false);
    (void)GetPools(true);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
