#!/usr/bin/env wish
# SPDX-License-Identifier: MIT
# The bench's Tk peer: the same window and the same animation (Alternate with Auto Change) written
# as a Tk user would, with widgets placed at the window's pixel layout and an `after` loop that
# keeps to 60 frames a second.

wm title . "Tavendro, version 1.0"
wm geometry . 312x260
wm resizable . 0 0

proc at {widget x y width height} {
    place $widget -x $x -y $y -width $width -height $height -bordermode ignore
}

labelframe .screen -text "Test Screen"
at .screen 0 0 310 130
label .screen.banner -text "Type your message here" -wraplength 79 -justify left -anchor nw \
    -borderwidth 0 -padx 0 -pady 0
at .screen.banner -75 12 79 115

button .change -text "Change Background Color" -wraplength 70
at .change 129 132 73 52

labelframe .direction -text "Direction"
at .direction 27 132 103 79
set direction alternate
foreach {name text y height} {left Left 15 19 right Right 33 22 alternate Alternate 54 19} {
    radiobutton .direction.$name -text $text -variable direction -value $name -anchor w
    at .direction.$name 3 $y 79 $height
}
checkbutton .auto -text "Auto Change" -variable auto -anchor w
set auto 1
at .auto 132 186 67 25

labelframe .colour -text "Color Control"
at .colour 201 132 109 79
foreach {name text y} {red Red 12 green Green 33 blue Blue 54} {
    label .colour.${name}label -text $text -anchor e -relief solid -borderwidth 1
    at .colour.${name}label 3 $y 34 22
    entry .colour.$name
    .colour.$name insert 0 0
    at .colour.$name 39 $y 67 22
}
entry .message
.message insert 0 "Type your message here"
at .message 0 213 310 46

set x -75
set step 7
set fore [lmap _ {r g b} {expr {int(rand() * 256)}}]
set period [expr {1000.0 / 60}]
set due [clock milliseconds]

proc frame {} {
    global x step fore period due auto
    if {$auto} {
        set back [format #%06x [expr {int(rand() * 0x1000000)}]]
        .screen configure -background $back
        .screen.banner configure -background $back
    }
    if {$x > 310 - 79} { set step -7 }
    if {$x < 0} { set step 7 }
    incr x $step
    place .screen.banner -x $x
    set fore [lmap component $fore {expr {($component + 1) % 256}}]
    .screen.banner configure -foreground [format #%02x%02x%02x {*}$fore]
    set due [expr {max($due + $period, [clock milliseconds])}]
    after [expr {max(0, int(ceil($due - [clock milliseconds])))}] frame
}
after idle frame
