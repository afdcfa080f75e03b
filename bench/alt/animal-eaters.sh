# animal-eaters with awk and sort -u: the animals whose food is an animal,
# each once in byte order, and their number in front.
#   bash animal-eaters.sh INPUT         (n, then one "animal food" a line)
export LC_ALL=C
awk 'NR > 1 { animal[NR] = $1; food[NR] = $2; eatable[$1] = 1 }
     END { for (i in animal) if (food[i] in eatable) print animal[i] }' "$1" |
  sort -u | awk '{ line[NR] = $0 } END { print NR; for (i = 1; i <= NR; i++) print line[i] }'
