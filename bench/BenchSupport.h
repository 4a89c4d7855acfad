// What the benchmarks share.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// BENCH_SECONDS when set to a positive number, else the default.
inline int benchSeconds(int byDefault) {
    const int set = qEnvironmentVariableIntValue("BENCH_SECONDS");
    return set > 0 ? set : byDefault;
}
