#!/usr/bin/env bash
# store-difference with a mistake: the count is one more than the words
# that follow it.
awk '
  { for (i = 1; i <= NF; i++) token[++tokens] = $i }
  END {
    n = token[1]
    for (i = 2; i <= n + 1; i++) first[token[i]] = 1
    m = token[n + 2]
    for (i = n + 3; i <= n + 2 + m; i++) second[token[i]] = 1
    for (word in first) if (!(word in second)) out[word] = 1
    for (word in second) if (!(word in first)) out[word] = 1
    for (word in out) count++
    print count + 1
    fflush()
    for (word in out) print word | "LC_ALL=C sort"
    close("LC_ALL=C sort")
  }'
