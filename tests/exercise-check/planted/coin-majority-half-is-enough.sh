#!/usr/bin/env bash
# coin-majority with a mistake: it stops taking coins as soon as they are
# worth half of the total, where they must be worth more.
awk '
  { for (i = 1; i <= NF; i++) token[++tokens] = $i }
  END {
    n = token[1]
    for (i = 1; i <= n; i++) { coin[i] = token[i + 1] + 0; total += coin[i] }
    for (i = 2; i <= n; i++) {
      for (j = i; j > 1 && coin[j - 1] < coin[j]; j--) { t = coin[j]; coin[j] = coin[j - 1]; coin[j - 1] = t }
    }
    half = int(total / 2)
    while (amount < half) amount += coin[++out]
    printf "%d", out
  }'
