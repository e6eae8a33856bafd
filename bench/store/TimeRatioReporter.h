/*
 * Extends the console reporter to print the ratio after the usual output. ReportRuns records each
 * run's adjusted real time in seconds, keyed by function name and arguments, keeping median
 * aggregates apart from plain iteration runs. Finalize then looks up both names through SecondsOf,
 * which prefers the median.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// Console output as usual, then one line giving how many times as long the first benchmark took
// as the second, from the medians of their repetitions (or their single runs).
class TimeRatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the default console format when stdout is a terminal; when it is piped it uses tabular
    // output.
    TimeRatioReporter(std::string measured, std::string reference)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular),
          m_measured(std::move(measured)), m_reference(std::move(reference))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // "BM_Name/arguments", without the repetition and timing suffixes.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            // The adjusted time is in the run's own unit, so 250 with kMillisecond (multiplier
            // 1e3) becomes 0.25 s.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A later run with the same name overwrites the earlier figure.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                m_single[name] = seconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double measured = SecondsOf(m_measured);
        const double reference = SecondsOf(m_reference);
        // A name that never reported gives 0, so nothing is printed.
        if (measured > 0 && reference > 0)
            std::printf("time of %s / time of %s = %.3f\n", m_measured.c_str(), m_reference.c_str(),
                        measured / reference);
    }

private:
    [[nodiscard]] double SecondsOf(const std::string& name) const
    {
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        if (const auto it = m_single.find(name); it != m_single.end())
            return it->second;
        return 0;
    }

    std::string m_measured;
    std::string m_reference;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_single;
};
