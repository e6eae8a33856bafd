#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// Console output as usual, with two kinds of comparison added.
// Pairs of benchmarks: how many times the reference's throughput the first one reaches (and so the
// inverse ratio of their times), from the medians of the repetitions when there are any. Every
// benchmark compared must set the bytes it processed.
// Rounds (Rounds.h): the figures a benchmark took in rounds, each as median (min - max), printed
// below its line instead of in the table's counter columns.
// Both figures come from the same run, so the ratio holds on a busy machine too.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // In colour on a terminal only, as the library's own reporter would be.
    explicit RatioReporter(Pairs pairs = {})
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown = runs;
        for (Run& run : shown) {
            for (auto it = run.counters.begin(); it != run.counters.end();) {
                if (IsRoundFigure(run, it->first))
                    it = run.counters.erase(it);
                else
                    ++it;
            }
        }
        ConsoleReporter::ReportRuns(shown);
        for (const Run& run : runs) {
            PrintRoundFigures(run);
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = rate->second.value;
            else if (run.run_type == Run::RT_Iteration)
                m_single[name] = rate->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [mine, reference] : m_pairs) {
            const double a = RateOf(mine);
            const double b = RateOf(reference);
            if (a > 0 && b > 0)
                std::printf("throughput %s / %s = %.3f (time ratio %.3f)\n", mine.c_str(), reference.c_str(), a / b,
                            b / a);
        }
    }

private:
    // A figure taken in rounds: a counter with .min and .max beside it, or one of those, or their count.
    static bool IsRoundFigure(const Run& run, const std::string& name)
    {
        if (name == "rounds")
            return true;
        for (const char* suffix : {".min", ".max"}) {
            const std::string s = suffix;
            if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
                return true;
        }
        return run.counters.count(name + ".min") != 0 && run.counters.count(name + ".max") != 0;
    }

    void PrintRoundFigures(const Run& run)
    {
        const auto rounds = run.counters.find("rounds");
        if (rounds == run.counters.end() || run.error_occurred)
            return;
        std::ostream& out = GetOutputStream();
        out << "  " << run.benchmark_name() << ", median (min - max) of " << rounds->second.value << " rounds:\n";
        for (const auto& [name, counter] : run.counters) {
            const auto low = run.counters.find(name + ".min");
            const auto high = run.counters.find(name + ".max");
            if (low == run.counters.end() || high == run.counters.end())
                continue;
            out << "    " << name << std::string(name.size() < 40 ? 40 - name.size() : 1, ' ') << Number(counter.value)
                << "  (" << Number(low->second.value) << " - " << Number(high->second.value) << ")\n";
        }
        out.flush();
    }

    // Four significant digits, without an exponent.
    static std::string Number(double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, value >= 1000 || value <= -1000 ? "%.0f" : "%.4g", value);
        return text;
    }

    [[nodiscard]] double RateOf(const std::string& name) const
    {
        if (const auto it = m_median.find(name); it != m_median.end())
            return it->second;
        if (const auto it = m_single.find(name); it != m_single.end())
            return it->second;
        return 0;
    }

    Pairs m_pairs;
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
};

// The main function of every benchmark program: the library's command-line options, then every
// benchmark selected, reported by a RatioReporter with those pairs.
inline int RunBenchmarks(int argc, char** argv, RatioReporter::Pairs pairs = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
