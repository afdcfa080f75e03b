# store-difference with the Unix tools: each list through sort -u, then
# comm -3 for the words that stand in only one of them. comm writes the
# second list's words indented by a tab and writes no count; the bench
# takes the tab out and counts the lines before it compares.
#   bash store-difference.sh INPUT      (n, n words, m, m words, one a line)
export LC_ALL=C # byte-wise order, as the program sorts
n=$(head -n 1 "$1")
comm -3 <(sed -n "2,$((n + 1))p" "$1" | sort -u) <(tail -n "+$((n + 3))" "$1" | sort -u)
