#include "scope/ScopeReduce.h"

#include <algorithm>
#include <cmath>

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

void ReduceToColumns(const TraceCapture& capture, size_t channel, double t0, double t1,
                     int columns, std::vector<ColumnRange>& out) {
    out.assign(size_t(std::max(columns, 0)), ColumnRange{});
    if (columns <= 0 || !(t1 > t0) || channel >= capture.Channels().size())
        return;
    double perColumn = double(columns) / (t1 - t0);
    size_t end = FirstSampleAt(capture, t1);
    for (size_t i = FirstSampleAt(capture, t0); i < end; ++i) {
        auto column = size_t((capture.TimeMs(i) - t0) * perColumn);
        if (column >= out.size())
            column = out.size() - 1;
        double v = capture.Value(i, channel);
        ColumnRange& c = out[column];
        if (!c.any) {
            c.low = c.high = v;
            c.any = true;
        } else {
            c.low = std::min(c.low, v);
            c.high = std::max(c.high, v);
        }
    }
}
