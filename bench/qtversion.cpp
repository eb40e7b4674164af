// SPDX-License-Identifier: MIT
// Prints the version of the Qt that programs load at run time, for the bench's header: the
// build's headers may name another.

#include <QtGlobal>
#include <cstdio>

int main()
{
    std::puts(qVersion());
    return 0;
}
