#!/usr/bin/env bash
# gcd-demo that writes the right output but ends with status 3.
printf '\n\n2 4 1\n\n1'
exit 3
