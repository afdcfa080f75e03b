# recent-users with the Unix tools: the words latest first with tac, each
# kept at its first sight there with awk; the output begins with an empty
# line, as the program's does.
#   bash recent-users.sh INPUT          (n, then n words, one a line)
echo
tail -n +2 "$1" | tac | awk '!seen[$0]++'
