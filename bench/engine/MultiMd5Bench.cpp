// The digest of many messages at once, per core: every kernel the processor runs against our
// scalar digest and OpenSSL's MD5 over the same 64 messages of 1 MiB, in one thread, timed in
// rounds (Rounds.h); an AVX-512 kernel against the widest AVX2 kernel too, which it replaces. The
// figures are throughputs, so a ratio above 1 means faster than the reference.
#include "PseudoRandom.h"
#include "RatioReporter.h"
#include "Rounds.h"
#include "engine/CMD5Checksum.h"
#include "engine/MultiMd5.h"
#include "tests/support/Md5OfMessages.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>

namespace {

constexpr std::size_t kMessages = 64;
constexpr std::size_t kMessageSize = 1 << 20;
constexpr int kRounds = 9;

const std::vector<std::vector<std::uint8_t>>& Messages()
{
    static const std::vector<std::vector<std::uint8_t>> messages = [] {
        std::vector<std::vector<std::uint8_t>> all;
        for (std::uint32_t i = 0; i < kMessages; ++i)
            all.push_back(bench::PseudoRandomBytes(kMessageSize, 88172645 + i));
        return all;
    }();
    return messages;
}

double ThreadProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Gigabytes per second of one pass of the operation over all the messages: per second of wall
// time, and per second of the thread's processor time, which other work on the machine does not
// take away (it still shares the caches and the core's other hardware thread).
struct Throughput {
    double wall = 0;
    double processor = 0;
};

Throughput Measure(const std::function<void()>& operation)
{
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ThreadProcessorSeconds();
    operation();
    const double processor = ThreadProcessorSeconds() - processorStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    constexpr auto kBytes = static_cast<double>(kMessages * kMessageSize);
    return {kBytes / seconds / 1e9, kBytes / processor / 1e9};
}

// The kernel an AVX-512 kernel replaces: the AVX2 kernel of the most lanes; nothing for the others.
std::optional<md5::LaneKernel> ReplacedKernel(const md5::LaneKernel& kernel)
{
    if (!std::string_view(kernel.name).starts_with("avx512"))
        return std::nullopt;
    std::optional<md5::LaneKernel> replaced;
    for (const md5::LaneKernel& other : md5::SupportedLaneKernels()) {
        if (std::string_view(other.name).starts_with("avx2") && (!replaced || other.width > replaced->width))
            replaced = other;
    }
    return replaced;
}

void BM_MultiMd5(benchmark::State& state, const md5::LaneKernel& kernel)
{
    const auto& messages = Messages();
    std::vector<std::function<void()>> operations{
        [&] { benchmark::DoNotOptimize(Md5OfMessages(messages, kernel)); },
        [&] {
            for (const auto& message : messages) {
                CMD5Checksum md5;
                md5.Update(message.data(), static_cast<std::uint32_t>(message.size()));
                benchmark::DoNotOptimize(md5.Final());
            }
        },
        [&] {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            for (const auto& message : messages) {
                EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr);
                benchmark::DoNotOptimize(digest);
            }
        }};
    std::vector<std::string> names{std::string("lanes_") + kernel.name, "scalar", "openssl"};
    if (const std::optional<md5::LaneKernel> replaced = ReplacedKernel(kernel)) {
        operations.emplace_back(
            [&messages, replaced] { benchmark::DoNotOptimize(Md5OfMessages(messages, *replaced)); });
        names.push_back(std::string("lanes_") + replaced->name);
    }
    bench::Rounds rounds(names, "GB/s");
    bench::Rounds processor(names, "GB/s", "cpu");
    for (auto _ : state) {
        std::vector<double> wall(operations.size());
        std::vector<double> perProcessorSecond(operations.size());
        for (std::size_t k = 0; k < operations.size(); ++k) {
            const std::size_t i = (rounds.Count() + k) % operations.size();
            const Throughput throughput = Measure(operations[i]);
            wall[i] = throughput.wall;
            perProcessorSecond[i] = throughput.processor;
        }
        rounds.Add(wall);
        processor.Add(perProcessorSecond);
    }
    rounds.Report(state);
    processor.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessages * kMessageSize));
}

}  // namespace

int main(int argc, char** argv)
{
    for (const md5::LaneKernel& kernel : md5::SupportedLaneKernels()) {
        benchmark::RegisterBenchmark((std::string("BM_MultiMd5/") + kernel.name).c_str(), BM_MultiMd5, kernel)
            ->Iterations(kRounds)
            ->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarks(argc, argv);
}
