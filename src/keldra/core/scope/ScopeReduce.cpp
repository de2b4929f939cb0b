/*
 * Finds samples by time with a binary search, and reduces one channel's samples to a lowest and
 * highest value per column of a time window.
 */
#include "scope/ScopeReduce.h"

#include <algorithm>
#include <cmath>

// A lower-bound search over TimeMs, which must not decrease with the index. Example: times 0, 1,
// 2, 3 and t 1.5 give index 2.
size_t FirstSampleAt(const TraceCapture& capture, double t) {
    size_t lo = 0, hi = capture.Size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (capture.TimeMs(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void ReduceToColumns(const TraceCapture& capture, size_t channel, double t0, double t1, int columns,
                     std::vector<ColumnRange>& out) {
    out.assign(size_t(std::max(columns, 0)), ColumnRange{});
    if (columns <= 0 || !(t1 > t0) || channel >= capture.Channels().size())
        return;
    // Samples are in time order: each column's samples are found by a search for its start,
    // then one plain min/max pass over them.
    double perColumn = (t1 - t0) / double(columns);
    size_t next = FirstSampleAt(capture, t0);
    // Example: t0 0, t1 10 and 4 columns give 2.5 ms each, so column 1 takes the samples from 2.5
    // up to 5. The last column ends at t1 itself, so rounding in perColumn drops no sample. A
    // column without samples keeps any false.
    for (size_t x = 0; x < out.size(); ++x) {
        size_t end = x + 1 == out.size() ? FirstSampleAt(capture, t1)
                                         : FirstSampleAt(capture, t0 + perColumn * double(x + 1));
        if (end <= next)
            continue;
        double low = capture.Value(next, channel), high = low;
        for (size_t i = next + 1; i < end; ++i) {
            double v = capture.Value(i, channel);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        out[x] = ColumnRange{low, high, true};
        next = end;
    }
}
