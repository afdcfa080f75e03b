#!/usr/bin/env bash
# fraction-product that crashes: it dies of a segmentation fault.
kill -SEGV $$
