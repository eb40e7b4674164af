#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X server with a private accessibility bus, so that Qt publishes
# its accessibility events as it does for a screen reader: in_atspi.sh COMMAND [ARGS...]
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/atspi.sh"
start_atspi
"$@"
