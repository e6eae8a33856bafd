#include "RatioReporter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(RatioReporter::Pairs{{"BM_Refresh/10000", "BM_Md5sum/10000"},
                                                {"BM_VerifyChecksumFile/1000", "BM_Md5sumCheck/1000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
