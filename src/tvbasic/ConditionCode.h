#pragma once
// Breakpoint conditions are run in place by the task that reaches the
// breakpoint, on every pass. A condition that is an AND of comparisons is
// laid out as a row of guards that end it as false at the first comparison
// that fails, so a false condition costs the task an instruction or two;
// what it gives, and where it fails at run time, stay those of the whole
// expression.

#include <cstdint>
#include <vector>

namespace tvbasic {

// The code of a condition from the code of its comparisons, in the order
// the AND joins them (each leaves -1 or 0). Ends with OP_CONDEND.
std::vector<int32_t> GuardedCondition(const std::vector<std::vector<int32_t>>& comparisons);

} // namespace tvbasic
