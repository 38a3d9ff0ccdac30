// SPDX-License-Identifier: GPL-3.0-or-later
/* firstframe SETTLE_MS PROGRAM [ARGS...]
 *
 * Starts PROGRAM and measures, from outside it, the time from exec to its
 * first frame, then waits SETTLE_MS and reports the program's peak resident
 * memory (its whole process) and the Qt plugins it has loaded (as
 * KIND/FILE, platformthemes/libqgtk3.so say). Prints
 * "first_frame_ms=… peak_rss_kib=… plugins=…" and stops the program.
 *
 * On X11 (WAYLAND_DISPLAY not set) the first frame is the moment X
 * Damage has reported, on the root window, drawing that covers at least
 * 90 % of an 800 x 500 window. On Wayland it is the program's first commit
 * of a surface with a buffer of at least 800 x 500 attached, read from its
 * protocol log (WAYLAND_DEBUG=client), which slows every program alike. */
#define _DEFAULT_SOURCE
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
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

/* The Qt plugins the process has mapped, as KIND/FILE, comma-separated. */
static void loaded_plugins(pid_t pid, char *out, size_t size)
{
    char path[64], line[1024];
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    out[0] = '\0';
    FILE *f = fopen(path, "r");
    if (!f)
        return;
    while (fgets(line, sizeof line, f)) {
        const char *plugin = strstr(line, "/plugins/");
        if (!plugin)
            continue;
        line[strcspn(line, "\n")] = '\0';
        const char *name = plugin + strlen("/plugins/");
        if (strstr(out, name))
            continue; /* each of its mappings */
        if (out[0])
            strncat(out, ",", size - strlen(out) - 1);
        strncat(out, name, size - strlen(out) - 1);
    }
    fclose(f);
    if (!out[0])
        snprintf(out, size, "none");
}

/* The number after "NAME@" or "NAME#" (the log's two spellings) in line, or -1. */
static long object_id(const char *line, const char *name)
{
    const char *at = strstr(line, name);
    if (!at)
        return -1;
    at += strlen(name);
    if (*at != '@' && *at != '#')
        return -1;
    return strtol(at + 1, NULL, 10);
}

/* One line of the Wayland protocol log; whether it is the first frame. */
static int wayland_first_frame(const char *line)
{
    static long big_buffers[64];
    static int n_big;
    static long attached_surface = -1;
    const char *sent = strstr(line, "-> ");
    if (!sent)
        return 0;
    sent += 3;
    if (strncmp(sent, "wl_shm_pool", 11) == 0 && strstr(sent, ".create_buffer(new id wl_buffer")) {
        long id = object_id(sent, "new id wl_buffer");
        long w = 0, h = 0;
        const char *args = strchr(strstr(sent, "new id wl_buffer"), ',');
        if (args && sscanf(args, ", %*d, %ld, %ld", &w, &h) == 2 && w >= 800 && h >= 500
            && n_big < 64)
            big_buffers[n_big++] = id;
    } else if (strncmp(sent, "wl_surface", 10) == 0 && strstr(sent, ".attach(wl_buffer")) {
        long buffer = object_id(sent, ".attach(wl_buffer");
        for (int i = 0; i < n_big; ++i)
            if (big_buffers[i] == buffer)
                attached_surface = object_id(sent, "wl_surface");
    } else if (strncmp(sent, "wl_surface", 10) == 0 && strstr(sent, ".commit()")) {
        return attached_surface >= 0 && object_id(sent, "wl_surface") == attached_surface;
    }
    return 0;
}

static double wayland_run(char **argv, pid_t *pid_out, int *log_out)
{
    int log[2];
    if (pipe(log) != 0)
        return -1;
    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("WAYLAND_DEBUG", "client", 1);
        dup2(log[1], STDERR_FILENO);
        close(log[0]);
        close(log[1]);
        execvp(argv[0], argv);
        _exit(127);
    }
    close(log[1]);
    *pid_out = pid;
    *log_out = log[0];
    FILE *lines = fdopen(log[0], "r");
    char line[4096];
    while (fgets(line, sizeof line, lines)) {
        if (wayland_first_frame(line)) {
            const double at = now_ms() - start;
            /* The rest of the log is read on, unseen (drain), so that the
               program never waits on a full pipe. */
            fcntl(log[0], F_SETFL, O_NONBLOCK);
            return at;
        }
    }
    return -1;
}

static void drain(int fd, int ms)
{
    char buf[65536];
    for (const double until = now_ms() + ms; now_ms() < until;) {
        struct pollfd pfd = {fd, POLLIN, 0};
        if (poll(&pfd, 1, 20) > 0 && read(fd, buf, sizeof buf) <= 0)
            break;
    }
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: firstframe SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int settle_ms = atoi(argv[1]);
    char plugins[1024];
    if (getenv("WAYLAND_DISPLAY")) {
        pid_t pid = -1;
        int log = -1;
        const double first_frame = wayland_run(argv + 2, &pid, &log);
        if (first_frame < 0) {
            fprintf(stderr, "firstframe: no frame from %s\n", argv[2]);
            if (pid > 0)
                kill(pid, SIGKILL);
            return 1;
        }
        drain(log, settle_ms);
        const long peak = status_kib(pid, "VmHWM:");
        loaded_plugins(pid, plugins, sizeof plugins);
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
        printf("first_frame_ms=%.2f peak_rss_kib=%ld plugins=%s\n", first_frame, peak, plugins);
        return 0;
    }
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
    loaded_plugins(pid, plugins, sizeof plugins);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    printf("first_frame_ms=%.2f peak_rss_kib=%ld plugins=%s\n", first_frame, peak, plugins);
    xcb_disconnect(c);
    return 0;
}
