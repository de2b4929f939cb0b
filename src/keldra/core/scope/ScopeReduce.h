// Reduces samples to what a plot of a given width can show: per pixel column the lowest and
// highest value of the samples falling into it, so that a million samples draw as a few
// thousand vertical strokes and no spike is lost.
#pragma once

#include "scope/TraceCapture.h"

#include <vector>

struct ColumnRange {
    double low = 0;
    double high = 0;
    bool any = false; // no sample falls into this column
};

// Columns covering the times [t0, t1) ms of the capture, one channel.
void ReduceToColumns(const TraceCapture& capture, size_t channel, double t0, double t1, int columns,
                     std::vector<ColumnRange>& out);

// The first sample at or after time t (Size() when none).
size_t FirstSampleAt(const TraceCapture& capture, double t);
