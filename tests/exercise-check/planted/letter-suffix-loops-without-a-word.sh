#!/usr/bin/env bash
# letter-suffix with a mistake: given no word at all, it waits for one for
# ever instead of taking the empty word.
word=$(awk '{ if (NF > 0) { print $1; exit } }')
while [ -z "$word" ]; do :; done
for letter in {a..z}; do printf '%s ' "$word$letter"; done
