// The digest of many messages at once, per core: every kernel the processor runs against our
// scalar digest and OpenSSL's MD5 over the same 64 messages of 1 MiB, in one thread, timed in
// rounds (Rounds.h). The figures are throughputs, so a ratio above 1 means faster than the
// reference.
#include "PseudoRandom.h"
#include "RatioReporter.h"
#include "Rounds.h"
#include "engine/CMD5Checksum.h"
#include "engine/MultiMd5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Gigabytes per second of one pass of the operation over all the messages.
double Throughput(const std::function<void()>& operation)
{
    const auto start = std::chrono::steady_clock::now();
    operation();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(kMessages * kMessageSize) / seconds / 1e9;
}

void BM_MultiMd5(benchmark::State& state, const md5::LaneKernel& kernel)
{
    const auto& messages = Messages();
    const std::vector<std::function<void()>> operations{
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
    bench::Rounds rounds({std::string("lanes_") + kernel.name, "scalar", "openssl"}, "GB/s");
    for (auto _ : state) {
        std::vector<double> values(operations.size());
        for (std::size_t k = 0; k < operations.size(); ++k) {
            const std::size_t i = (rounds.Count() + k) % operations.size();
            values[i] = Throughput(operations[i]);
        }
        rounds.Add(values);
    }
    rounds.Report(state);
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
