# subject-tally with awk: count each subject index, then the first largest.
#   bash subject-tally.sh INPUT         (the header, then one record a line)
awk 'NR == 1 { n = $2; next }
     { count[$1]++ }
     END { best = 0
           for (ts = 1; ts < n; ts++) if (count[ts] + 0 > count[best] + 0) best = ts
           printf "%d", best + 1 }' "$1"
