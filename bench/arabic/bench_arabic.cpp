// Arabic fixer throughput on a 10 KB paragraph of Arabic, digits, Latin words and tags,
// beside FriBidi's shaping plus reordering of the same text (the baseline), and the heap
// allocations each Fix call makes.
#include "bench/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <fribidi.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "src/text/arabic/ArabicFixer.h"

namespace {

// Built once on first use and shared by all the cases. Pieces are appended whole until the size
// reaches 10,240 bytes, so the text runs a little over that and no UTF-8 sequence or tag is cut.
const std::string& Paragraph() {
    static const std::string text = [] {
        const char* pieces[] = {
            "عادةً ما يكون هناك طلب كبير من المستأجرين على تأجير السيارات بين ",
            "<color=#FF0000>الساعة 7:00 و</color>10:00 صباحًا، ",
            "وبين <b>الساعة 3:00</b> و5:00 مساءً، لذا دعونا نستعد مسبقًا. ",
            "Welcome to the Game Center ",
            "<size=20>لا تنسَ</size> أن تجمع 2500 نقطة (مكافأة) اليوم! ",
            "مرحبا <i>العالم</i> level 42 ",
        };
        std::string s;
        for (std::size_t i = 0; s.size() < 10 * 1024; ++i) {
            s += pieces[i % std::size(pieces)];
        }
        return s;
    }();
    return text;
}

void BM_FribidiShapeAndReorder(benchmark::State& state) {
    const std::string& text = Paragraph();
    // A code point takes at least one byte in UTF-8, so the byte count is a large enough size for
    // every per-character array.
    std::vector<FriBidiChar> logical(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> props(text.size());
    // Room for the longest UTF-8 form, four bytes per code point, and the terminator.
    std::string out(text.size() * 4 + 1, '\0');
    for (auto _ : state) {
        // Shaping and reordering rewrite this array in place, so each iteration must decode the
        // text afresh. From here on n counts code points, not bytes.
        const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                             static_cast<FriBidiStrIndex>(text.size()), logical.data());
        fribidi_get_bidi_types(logical.data(), n, types.data());
        fribidi_get_bracket_types(logical.data(), n, types.data(), brackets.data());
        // Passed by address because FriBidi writes the resolved paragraph direction back; the
        // reordering below reads it.
        FriBidiParType direction = FRIBIDI_PAR_RTL;
        const FriBidiLevel max =
            fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data());
        // Letters join with their neighbours in logical order, so joining and shaping have to be
        // finished before the line is reordered.
        fribidi_get_joining_types(logical.data(), n, props.data());
        fribidi_join_arabic(types.data(), n, levels.data(), props.data());
        fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n, props.data(), logical.data());
        // The whole paragraph is treated as one line starting at offset 0; the null argument means
        // no position map is wanted.
        const FriBidiLevel reordered = fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), n, 0, direction,
                             levels.data(), logical.data(), nullptr);
        const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, logical.data(), n, out.data());
        benchmark::DoNotOptimize(max);
        benchmark::DoNotOptimize(reordered);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FribidiShapeAndReorder);

void BM_ArabicFixerFix(benchmark::State& state) {
    const std::string& text = Paragraph();
    benchmark::DoNotOptimize(tb::ArabicFixer::Fix(text, false, false)); // buffers warm
    // Read after the paragraph is built and one call has run, so neither is charged to the loop.
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        std::string out = tb::ArabicFixer::Fix(text, false, false);
        benchmark::DoNotOptimize(out.data());
    }
    // Taken before the counters are filled in, since adding an entry to that map can itself
    // allocate.
    const std::size_t allocations = tb::bench::Allocations() - before;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ArabicFixerFix);

// The same measurement with both flags on, so its distance from the case above is what the flags
// cost on this text.
void BM_ArabicFixerFixWithMarks(benchmark::State& state) {
    const std::string& text = Paragraph();
    benchmark::DoNotOptimize(tb::ArabicFixer::Fix(text, true, true));
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        std::string out = tb::ArabicFixer::Fix(text, true, true);
        benchmark::DoNotOptimize(out.data());
    }
    const std::size_t allocations = tb::bench::Allocations() - before;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ArabicFixerFixWithMarks);

// Prints each run and then every throughput as a ratio to the FriBidi baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            // Aggregates such as the mean are left out, as are runs without a throughput.
            // Repetitions share a name, so the last one stands.
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration) {
                rates_[run.benchmark_name()] = it->second.value;
            }
        }
    }
    // The table waits until all runs are in, because the baseline may be reported after the cases
    // compared with it.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = rates_.find("BM_FribidiShapeAndReorder");
        // A command-line filter can leave the baseline out; then there is nothing to divide by and
        // no table is printed. The name looked up must match the registered function.
        if (base == rates_.end() || base->second <= 0) {
            return;
        }
        std::printf("\nparagraph: %zu bytes\n", Paragraph().size());
        // The map sorts by name, so the baseline comes last, at 1.00x. A case at 300 MB/s against
        // a baseline of 200 MB/s shows 1.50x.
        for (const auto& [name, rate] : rates_) {
            std::printf("%-28s %8.1f MB/s  %5.2fx FriBidi\n", name.c_str(), rate / 1e6, rate / base->second);
        }
    }

private:
    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing a reporter replaces the default console one, which is why it calls the base class
    // for the usual output.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
