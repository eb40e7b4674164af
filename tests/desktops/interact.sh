# SPDX-License-Identifier: MIT
# Sourced by the desktop tests: check_input works the window through the desktop's own input, as a
# user at its keyboard does, and reads it back over AT-SPI as a screen reader does: Tab walks the
# layout's stops in order; a colour box refuses letters; the button paints the panel (seen in a
# screenshot where the desktop takes one); typing into the message box moves into the banner.
# The caller has started AT-SPI and the program, and defines send ACTION... (key:NAME, with
# shift+ or ctrl+; type:TEXT), screenshot FILE (failing where there is none), fail MESSAGE, and
# sets stops (print_layout tab-stops), width and height, desktop and HARNESS_DIR.

check_input() {
    focused=${stops[0]}
    press() { # ACTION... then the control that must have the focus
        send "${@:1:$#-1}"
        atspi focused --wait "${!#}" >/dev/null || {
            fail "after $*"
            kill -0 "$TAVENDRO_PID" 2>/dev/null || fail "the program ended during the test"
            return 1
        }
        focused=${!#}
    }
    walk=("${stops[0]}")
    for ((i = 1; i <= ${#stops[@]}; i++)); do
        press key:Tab "${stops[i % ${#stops[@]}]}" || break
        walk+=("$focused")
    done
    echo "Tab walks: ${walk[*]}"
    tab_to() {
        local _
        for _ in "${stops[@]}"; do
            [[ $focused != "$1" ]] || return 0
            local i next
            for i in "${!stops[@]}"; do [[ ${stops[i]} != "$focused" ]] || next=${stops[(i + 1) % ${#stops[@]}]}; done
            press key:Tab "$next" || return 1
        done
    }

    # red_pixels FILE: how many pixels of the screen are pure red.
    red_pixels() {
        convert "$1" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
            -format '%[fx:int(mean*w*h+0.5)]' info:
    }
    shot=$HARNESS_DIR/shot.ppm
    if screenshot "$shot"; then
        before=$(red_pixels "$shot")
    else
        before=
    fi

    tab_to "text: Red" || exit 1
    send key:End type:a2b55
    atspi text Red --wait 0255 >/dev/null || fail "the red box took letters, or lost digits"
    send type:xyz
    atspi text Red --wait 0255 >/dev/null || fail "the red box took letters"
    tab_to "${stops[0]}" || exit 1
    send key:space
    sleep 0.5
    # The panel, about a third of the client area, turns red (255 in the box, 0 in the others).
    if [[ -n $before ]] && screenshot "$shot"; then
        after=$(red_pixels "$shot")
        cp "$shot" "$HARNESS_DIR/painted.ppm"
        ((before < 1000 && after > width * height / 4)) ||
            fail "the button did not paint the panel red: $before red pixels before, $after after"
        echo "the button painted the panel: $before red pixels on the screen before, $after after"
    else
        echo "the panel's colour is not seen: $desktop takes no screenshot here"
    fi
    tab_to "text: Message" || exit 1
    send key:End type:" on $desktop"
    message="Type your message here on $desktop"
    atspi text Message --wait "$message" >/dev/null || fail "the message box does not hold what was typed"
    for _ in $(seq 50); do
        atspi extents "$message" --role label >/dev/null 2>&1 && break
        sleep 0.1
    done
    atspi extents "$message" --role label >/dev/null 2>&1 ||
        fail "the banner does not show the message typed"
    echo "typed into the message box, the banner reads: $message"
}
