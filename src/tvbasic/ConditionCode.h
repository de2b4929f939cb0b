#pragma once
// Breakpoint conditions are run in place by the task that reaches the
// breakpoint, on every pass. A condition that is an AND of comparisons is
// laid out as a row of guards that end it as false at the first comparison
// that fails, an OR of comparisons as a row that ends it as true at the first
// that holds, so a condition costs the task an instruction or two a
// comparison; what it gives, and where it fails at run time, stay those of
// the whole expression.

#include <cstdint>
#include <vector>

namespace tvbasic {

enum class Joined { And, Or };

// The code of a condition from the code of its comparisons, in the order
// the AND or the OR joins them (each leaves -1 or 0). Ends with OP_CONDEND.
std::vector<int32_t> GuardedCondition(const std::vector<std::vector<int32_t>>& comparisons,
                                      Joined joined);

} // namespace tvbasic
