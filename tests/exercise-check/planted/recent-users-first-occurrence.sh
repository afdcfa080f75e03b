#!/usr/bin/env bash
# recent-users with a mistake: each word stands where it occurs first, not
# where it occurs last (the lines come in another order).
awk '
  { for (i = 1; i <= NF; i++) token[++tokens] = $i }
  END {
    n = token[1]
    print ""
    for (i = 2; i <= n + 1; i++) {
      if (!(token[i] in seen)) { seen[token[i]] = 1; first[++distinct] = token[i] }
    }
    for (i = distinct; i >= 1; i--) print first[i]
  }'
