// Keys made to share the library's fast hash under every seed, against random keys of the
// same lengths: what each costs to load into a table and to look up. The table's switch to
// its keyed hash bounds the first within a small factor of the second.
#pragma once

namespace bench {

// Prints the medians of both and their ratios; returns 0.
int measureFlooding();

}  // namespace bench
