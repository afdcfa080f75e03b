// Every word header at once, for code that uses most of them. A program
// includes only the ones it uses (support/README.md lists them).
#pragma once

#include "support/words/id.hpp"         // IWYU pragma: export
#include "support/words/id_set.hpp"     // IWYU pragma: export
#include "support/words/in_order.hpp"   // IWYU pragma: export
#include "support/words/ordered.hpp"    // IWYU pragma: export
#include "support/words/packed.hpp"     // IWYU pragma: export
#include "support/words/pair_join.hpp"  // IWYU pragma: export
#include "support/words/partition.hpp"  // IWYU pragma: export
#include "support/words/positioned.hpp" // IWYU pragma: export
#include "support/words/read.hpp"       // IWYU pragma: export
#include "support/words/sort.hpp"       // IWYU pragma: export
#include "support/words/table.hpp"      // IWYU pragma: export
#include "support/words/word_lines.hpp" // IWYU pragma: export
