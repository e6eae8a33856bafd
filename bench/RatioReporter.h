#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Console output as usual, then one line per pair of benchmarks: how many times the reference's
// throughput the first one reaches (and so the inverse ratio of their times), from the medians of
// the repetitions when there are any. Every benchmark compared must set the bytes it processed.
// Both figures come from the same run, so the ratio holds on a busy machine too.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    explicit RatioReporter(Pairs pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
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
                std::printf("throughput %s / %s = %.3f (time ratio %.3f)\n", mine.c_str(), reference.c_str(),
                            a / b, b / a);
        }
    }

private:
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
