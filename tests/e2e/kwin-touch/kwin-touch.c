// SPDX-License-Identifier: GPL-3.0-or-later
// kwin-touch: a touchscreen on KWin, through its fake input, for the tests
// there, whose output window has no touch device of its own. Each line it
// reads, "X Y", is a tap of one finger there (the desktop's logical
// pixels): down, a moment, up; once KWin has taken it, it says "tapped".
// It keeps one device for all the taps: a device that comes and goes with
// each tap has its first touch arrive before the program has asked for it.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static struct org_kde_kwin_fake_input *fake;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 2)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 2);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

int main(int argc, char **argv)
{
    (void)argv;
    if (argc != 1) {
        fprintf(stderr, "usage: kwin-touch, with \"X Y\" lines on its input\n");
        return 2;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin-touch: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "kwin-touch: the compositor offers no fake input with touch\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "kelmaro tests", "a finger on the touchscreen");
    int done = wl_display_roundtrip(display);
    puts("ready");
    fflush(stdout);
    double x, y;
    while (done >= 0 && scanf("%lf %lf", &x, &y) == 2) {
        org_kde_kwin_fake_input_touch_down(fake, 0, wl_fixed_from_double(x),
                                           wl_fixed_from_double(y));
        org_kde_kwin_fake_input_touch_frame(fake);
        wl_display_roundtrip(display);
        nanosleep(&(struct timespec){0, 80 * 1000 * 1000}, NULL);
        org_kde_kwin_fake_input_touch_up(fake, 0);
        org_kde_kwin_fake_input_touch_frame(fake);
        done = wl_display_roundtrip(display);
        puts("tapped");
        fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(fake);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return done < 0 ? 1 : 0;
}
