#!/bin/sh
# Runs a validator given as the command line; exits 77 (skipped) when that validator is not installed.
if ! command -v "$1" >/dev/null 2>&1; then
    echo "$1 is not installed: skipped"
    exit 77
fi
exec "$@"
