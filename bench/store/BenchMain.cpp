/*
 * Runs the registered benchmarks, pairing BM_VerifyChecksumFile/1000 with BM_Md5sumCheck/1000 for
 * comparison.
 */
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, RatioReporter::Pairs{{"BM_VerifyChecksumFile/1000", "BM_Md5sumCheck/1000"}});
}
