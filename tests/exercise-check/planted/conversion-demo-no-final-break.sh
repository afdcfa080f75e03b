#!/usr/bin/env bash
# conversion-demo with a mistake: no line break after the last line.
printf '6\n365\n243'
