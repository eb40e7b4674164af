#!/usr/bin/env bash
# Runs a command on a private X server: in_xvfb.sh COMMAND [ARGS...]
source "$TAVENDRO_TESTS/x11/xvfb.sh"
"$@"
