// Our digest against OpenSSL's MD5 on the same bytes in the same process. Ours is fed in the
// 1024-byte pieces the file checksum uses; OpenSSL gets the whole buffer in one call.
#include "PseudoRandom.h"
#include "RatioReporter.h"
#include "engine/CMD5Checksum.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

const std::vector<std::uint8_t>& Message()
{
    static const std::vector<std::uint8_t> bytes = bench::PseudoRandomBytes(64 << 20, 88172645);
    return bytes;
}

void BM_Quillet(benchmark::State& state)
{
    const auto& message = Message();
    for (auto _ : state) {
        CMD5Checksum md5;
        for (std::size_t at = 0; at < message.size(); at += 1024)
            md5.Update(message.data() + at, 1024);
        benchmark::DoNotOptimize(md5.Final());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_OpenSSL(benchmark::State& state)
{
    const auto& message = Message();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

BENCHMARK(BM_OpenSSL)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Quillet)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, RatioReporter::Pairs{{"BM_Quillet", "BM_OpenSSL"}});
}
