# coin-majority with sort -rn and awk: take the largest coins until they are
# worth more than half of the total.
#   bash coin-majority.sh INPUT         (n, then one coin a line)
tail -n +2 "$1" | sort -rn |
  awk '{ coin[NR] = $1; total += $1 }
       END { half = int(total / 2)
             for (taken = 0; worth <= half; ) worth += coin[++taken]
             printf "%d", taken }'
