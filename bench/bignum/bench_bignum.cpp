// Amount arithmetic and text beside the same work written directly on GMP.
// Every CBigInteger case has a baseline of the same size; after the run a table
// gives each case's time as a ratio to its baseline, and the heap allocations
// per operation (operator new and GMP's allocator both counted).

#include "src/bignum/CBigInteger.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

std::size_t g_allocations = 0;

void* CountedGmpAlloc(std::size_t n) {
    ++g_allocations;
    return std::malloc(n);
}
void* CountedGmpRealloc(void* p, std::size_t, std::size_t n) {
    ++g_allocations;
    return std::realloc(p, n);
}
void GmpFree(void* p, std::size_t) { std::free(p); }

} // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}

enum class Op { Add, Mul, Units };

void Amount(benchmark::State& state, Op op, bool large) {
    const std::vector<CBigInteger>& v = GetPools(large).values;
    std::size_t i = 0;
    const std::size_t before = g_allocations;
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
    const std::size_t before = g_allocations;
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

const char* const kCases[][2] = {
    {"add", "small"}, {"mul", "small"}, {"units", "small"},
    {"add", "large"}, {"mul", "large"}, {"units", "large"},
};

// Keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const std::string name = r.benchmark_name();
            m_ns[name] = r.GetAdjustedRealTime();
            if (auto it = r.counters.find("allocs/op"); it != r.counters.end()) m_allocs[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-14s %12s %12s %8s %14s %14s\n", "case", "amount ns", "mpz ns", "ratio", "allocs/op",
                    "mpz allocs/op");
        for (const auto& c : kCases) {
            const std::string amount = std::string("amount/") + c[0] + "/" + c[1];
            const std::string gmp = std::string("mpz/") + c[0] + "/" + c[1];
            if (!m_ns.contains(amount) || !m_ns.contains(gmp)) continue;
            std::printf("%-14s %12.2f %12.2f %8.2f %14.2f %14.2f\n", (std::string(c[0]) + "/" + c[1]).c_str(),
                        m_ns.at(amount), m_ns.at(gmp), m_ns.at(amount) / m_ns.at(gmp), m_allocs.at(amount),
                        m_allocs.at(gmp));
        }
    }

private:
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_allocs;
};

} // namespace

int main(int argc, char** argv) {
    mp_set_memory_functions(CountedGmpAlloc, CountedGmpRealloc, GmpFree);
    for (const auto& c : kCases) {
        const std::string op = c[0];
        const bool large = std::string(c[1]) == "large";
        const Op o = op == "add" ? Op::Add : op == "mul" ? Op::Mul : Op::Units;
        benchmark::RegisterBenchmark((std::string("mpz/") + c[0] + "/" + c[1]).c_str(),
                                     [o, large](benchmark::State& s) { Gmp(s, o, large); });
        benchmark::RegisterBenchmark((std::string("amount/") + c[0] + "/" + c[1]).c_str(),
                                     [o, large](benchmark::State& s) { Amount(s, o, large); });
    }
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
