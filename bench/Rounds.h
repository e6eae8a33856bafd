#pragma once

// Figures taken in rounds. In each round our operation and its references run one right after the
// other, so that load from the rest of the machine falls on all of them alike, and the one that
// goes first changes from round to round. Every figure is the median over the rounds with its
// range; ours is compared with each reference round by round, and those ratios get a median and a
// range of their own. RatioReporter prints them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Rounds {
public:
    // The first name is ours, the others are references; all values are in the unit ("s", "ms",
    // "KiB"). The label, when given, goes before every name ("cpu").
    Rounds(std::vector<std::string> names, std::string unit, std::string label = {})
        : m_names(std::move(names)), m_unit(std::move(unit)), m_label(label.empty() ? label : label + " "),
          m_values(m_names.size())
    {
    }

    // One round's value of each, in the order of the names.
    void Add(const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            m_values[i].push_back(values.at(i));
    }

    [[nodiscard]] std::size_t Count() const { return m_values.front().size(); }

    // As counters: "<name> [<unit>]" for each, and "<ours>/<reference>" (ours over the reference in
    // the same round); each as the median, with .min and .max beside it.
    void Report(benchmark::State& state) const
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            SetCounters(state, m_label + m_names[i] + " [" + m_unit + "]", m_values[i]);
        for (std::size_t i = 1; i < m_names.size(); ++i) {
            std::vector<double> ratios;
            for (std::size_t round = 0; round < Count(); ++round)
                ratios.push_back(m_values[0][round] / m_values[i][round]);
            SetCounters(state, m_label + m_names[0] + "/" + m_names[i], ratios);
        }
        state.counters["rounds"] = static_cast<double>(Count());
    }

private:
    static void SetCounters(benchmark::State& state, const std::string& name, std::vector<double> values)
    {
        if (values.empty())
            return;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        state.counters[name] = median;
        state.counters[name + ".min"] = values.front();
        state.counters[name + ".max"] = values.back();
    }

    std::vector<std::string> m_names;
    std::string m_unit;
    std::string m_label;
    std::vector<std::vector<double>> m_values;
};

// What an operation took: the wall time, and the processor time of every thread and process that
// did the work.
struct Cost {
    double seconds = 0;
    double processorSeconds = 0;
};

// An operation that returns the processor time it used.
using Operation = std::function<double()>;

// Runs each operation once, one after the other, starting with a different one in each round;
// returns the cost of each, in the order given. prepare, when given, runs untimed before each.
inline std::vector<Cost> TimeRound(std::size_t round, const std::vector<Operation>& operations,
                                   const std::function<void()>& prepare = {})
{
    std::vector<Cost> costs(operations.size());
    for (std::size_t k = 0; k < operations.size(); ++k) {
        const std::size_t i = (round + k) % operations.size();
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        costs[i].processorSeconds = operations[i]();
        costs[i].seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return costs;
}

}  // namespace bench
