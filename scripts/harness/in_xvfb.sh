#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X server: in_xvfb.sh COMMAND [ARGS...]
source "$(dirname "$0")/xvfb.sh"
"$@"
