#!/usr/bin/env bash
# recent-users with a mistake: the empty line that opens the output is left
# out; the words are right.
awk '
  { for (i = 1; i <= NF; i++) token[++tokens] = $i }
  END {
    n = token[1]
    for (i = n + 1; i >= 2; i--) {
      if (!(token[i] in seen)) { seen[token[i]] = 1; print token[i] }
    }
  }'
