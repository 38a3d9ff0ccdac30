// SPDX-License-Identifier: GPL-3.0-or-later
/* firstframe SETTLE_MS PROGRAM [ARGS...]
 *
 * Starts PROGRAM and measures, from outside it, the time from exec to its
 * first frame: the moment X Damage has reported, on the root window, drawing
 * that covers at least 90 % of an 800 x 500 window. Then waits SETTLE_MS and
 * reports the program's peak resident memory (its whole process). Prints
 * "first_frame_ms=… peak_rss_kib=…" and stops the program. */
#define _DEFAULT_SOURCE
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static long status_kib(pid_t pid, const char *field)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    long value = -1;
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, strlen(field)) == 0)
            value = strtol(line + strlen(field), NULL, 10);
    fclose(f);
    return value;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: firstframe SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int settle_ms = atoi(argv[1]);
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "firstframe: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        fprintf(stderr, "firstframe: the X server has no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c),
                                   NULL)); /* in effect before the start */
    /* Whatever is still being drawn from before (a window that just closed
       leaves the root to repaint) is not the program's. */
    for (const double quiet = now_ms(); now_ms() - quiet < 300;) {
        xcb_generic_event_t *ev = xcb_poll_for_event(c);
        if (ev)
            free(ev);
        else
            usleep(5000);
    }

    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    const long wanted = 800L * 500L * 9 / 10;
    long covered = 0;
    double first_frame = -1;
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (first_frame < 0) {
        xcb_generic_event_t *ev;
        while ((ev = xcb_poll_for_event(c)) != NULL) {
            if ((ev->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY) {
                const xcb_damage_notify_event_t *d = (const xcb_damage_notify_event_t *)ev;
                covered += (long)d->area.width * d->area.height;
                if (covered >= wanted && first_frame < 0)
                    first_frame = now_ms() - start;
            }
            free(ev);
        }
        if (first_frame >= 0)
            break;
        if (now_ms() - start > 30000 || waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "firstframe: no frame from %s\n", argv[2]);
            kill(pid, SIGKILL);
            return 1;
        }
        poll(&pfd, 1, 100);
    }

    struct timespec settle = {settle_ms / 1000, (settle_ms % 1000) * 1000000L};
    nanosleep(&settle, NULL);
    const long peak = status_kib(pid, "VmHWM:");
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    printf("first_frame_ms=%.2f peak_rss_kib=%ld\n", first_frame, peak);
    xcb_disconnect(c);
    return 0;
}
