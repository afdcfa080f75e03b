#!/usr/bin/env bash
# power-demo that is right but for a note left on standard error.
printf '4096 15625 1'
echo 'hatvany: done' >&2
