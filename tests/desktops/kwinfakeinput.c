/* SPDX-License-Identifier: MIT */
/* Keys and clicks through KDE Plasma's compositor's own fake input (org_kde_kwin_fake_input), as
 * a remote-control program sends them:
 *   kwin_fake_input ACTION...
 * key:NAME presses and releases a key (Tab, space, End, BackSpace, a letter or a digit), with
 * shift+, ctrl+ before it held; type:TEXT the keys of lower-case letters, digits and spaces;
 * move:X,Y puts the pointer there, in the screen's coordinates; click presses the left button. */
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
    uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = { global, global_remove };

/* The evdev code of a key by its name, or of one character; 0 for none. */
static int code_of(const char* name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    static const int letter_codes[] = { KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H,
        KEY_I, KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U,
        KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z };
    static const int digit_codes[]
        = { KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9 };
    static const struct {
        const char* name;
        int code;
    } named[]
        = { { "Tab", KEY_TAB }, { "space", KEY_SPACE }, { " ", KEY_SPACE }, { "End", KEY_END },
              { "Home", KEY_HOME }, { "BackSpace", KEY_BACKSPACE }, { "Return", KEY_ENTER } };
    size_t i;
    if (strlen(name) == 1) {
        const char* letter = strchr(letters, name[0]);
        if (letter)
            return letter_codes[letter - letters];
        if (name[0] >= '0' && name[0] <= '9')
            return digit_codes[name[0] - '0'];
    }
    for (i = 0; i < sizeof named / sizeof named[0]; i++) {
        if (strcmp(named[i].name, name) == 0)
            return named[i].code;
    }
    return 0;
}

static void key(int code, int pressed)
{
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, pressed ? 1 : 0);
}

/* NAME with its modifiers: shift+Tab, ctrl+a. */
static int press(const char* name)
{
    int modifiers[4];
    int count = 0, code;
    for (;;) {
        if (strncmp(name, "shift+", 6) == 0) {
            modifiers[count++] = KEY_LEFTSHIFT;
            name += 6;
        } else if (strncmp(name, "ctrl+", 5) == 0) {
            modifiers[count++] = KEY_LEFTCTRL;
            name += 5;
        } else {
            break;
        }
        if (count == 4)
            return 0;
    }
    code = code_of(name);
    if (code == 0)
        return 0;
    for (int i = 0; i < count; i++)
        key(modifiers[i], 1);
    key(code, 1);
    key(code, 0);
    for (int i = count - 1; i >= 0; i--)
        key(modifiers[i], 0);
    return 1;
}

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "kwin_fake_input: the compositor offers no fake input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Tavendro's tests", "to type and click");
    for (int i = 1; i < argc; i++) {
        const char* action = argv[i];
        int x, y;
        if (strncmp(action, "key:", 4) == 0) {
            if (!press(action + 4)) {
                fprintf(stderr, "kwin_fake_input: no such key: %s\n", action + 4);
                return 2;
            }
        } else if (strncmp(action, "type:", 5) == 0) {
            for (const char* c = action + 5; *c; c++) {
                const char one[2] = { *c, 0 };
                if (!press(one)) {
                    fprintf(stderr, "kwin_fake_input: cannot type '%c'\n", *c);
                    return 2;
                }
            }
        } else if (sscanf(action, "move:%d,%d", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(
                fake_input, wl_fixed_from_int(x), wl_fixed_from_int(y));
        } else if (strcmp(action, "click") == 0) {
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, 1);
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, 0);
        } else {
            fprintf(stderr, "kwin_fake_input: unknown action %s\n", action);
            return 2;
        }
        wl_display_roundtrip(display);
    }
    // Every proxy goes before the connection, so that a leak checker finds nothing left.
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
