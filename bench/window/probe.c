/* Measures one run of a window program under an X server, for bench/window.sh:
 *   probe PROGRAM [ARGS...]
 * It starts the program and prints, one "name value" a line:
 *   first_frame_ms  exec to the first damage of its window that shows a picture (read back
 *                   through XShm: at least 500 pixels that are not black)
 *   windows         top-level windows created while it runs
 *   peak_rss_kib, threads, libraries (shared objects mapped), gl_mapped (libGL, libLLVM, a DRI driver)
 *   wakeups_per_s   context switches of all its threads while it waits, over 3 s
 *   held_key_cpu    % of a core while Right is pressed 30 times a second for 4 s, after "v"
 *   key_latency_ms  median, from a key sent (XTEST) to the damage of the window it causes
 *   status          its exit status after a WM_DELETE_WINDOW close
 */
#define _GNU_SOURCE
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void fail(const char* what) {
    fprintf(stderr, "probe: %s\n", what);
    exit(2);
}

static Display* dpy;
/* The first event number the server assigned to DAMAGE, filled in by main; is_damage adds the
   extension's own offset to it. */
static int damage_event;

/* Waits up to `ms` for an X event that `want` accepts; returns 1 when one came. */
static int wait_event(XEvent* event, double ms, int (*want)(XEvent*, void*), void* data) {
    const double deadline = now_ms() + ms;
    for (;;) {
        /* Events that `want` turns down are consumed, not put back. The deadline is looked at only
           once the queue is empty, so an event already here is still seen after a late wake-up. */
        while (XPending(dpy)) {
            XNextEvent(dpy, event);
            if (want(event, data)) return 1;
        }
        if (now_ms() > deadline) return 0;
        /* The polling step adds up to about 0.2 ms, plus scheduling delay, to every time measured
           through this function. */
        usleep(200);
    }
}

/* Sees each event wait_event reads, so it can count the windows created on the way to the first
   one mapped. */
static int is_map(XEvent* e, void* data) {
    int* created = data;
    if (e->type == CreateNotify) ++*created;
    return e->type == MapNotify;
}

static int is_damage(XEvent* e, void* data) {
    (void)data;
    return e->type == damage_event + XDamageNotify;
}

/* Reads the number after `name` in a /proc file, or -1 if the file cannot be opened or no line
   starts with it. Matching from the line's start keeps "voluntary_ctxt_switches:" from also
   matching the "nonvoluntary" line. A unit such as kB ends the number and is dropped. */
static long proc_field(pid_t pid, const char* file, const char* name) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    long value = -1;
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, strlen(name)) == 0) value = atol(line + strlen(name));
    fclose(f);
    return value;
}

/* The kernel keeps these counts per thread, hence the walk through the task folder. They run from
   each thread's start, so only the difference between two calls tells a rate. */
static long wakeups(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    long total = 0;
    if (!dir) return -1;
    for (struct dirent* d; (d = readdir(dir));) {
        if (d->d_name[0] == '.') continue;
        char file[300];
        snprintf(file, sizeof file, "task/%s/status", d->d_name);
        total +=
            proc_field(pid, file, "voluntary_ctxt_switches:") + proc_field(pid, file, "nonvoluntary_ctxt_switches:");
    }
    closedir(dir);
    return total;
}

static double cpu_ms(pid_t pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f || !fgets(text, sizeof text, f)) fail("cannot read /proc/PID/stat");
    fclose(f);
    /* The command name stands in parentheses and may itself hold spaces or parentheses, so fields
       are counted from the last ")". Two characters on is the state field. */
    const char* p = strrchr(text, ')') + 2;
    unsigned long utime = 0, stime = 0;
    /* state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    /* Clock ticks to milliseconds: at 100 ticks a second, 30 user and 12 system ticks make 420 ms. */
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

static void libraries(pid_t pid, int* count, int* gl) {
    char path[64], line[1024], seen[512][256];
    int n = 0;
    *gl = 0;
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) fail("cannot read /proc/PID/maps");
    while (fgets(line, sizeof line, f)) {
        /* The path is the only part of a maps line with a slash; anonymous mappings have none and
           are passed over. */
        char* name = strchr(line, '/');
        if (!name || !strstr(name, ".so")) continue;
        name[strcspn(name, "\n")] = 0;
        if (strstr(name, "libGL") || strstr(name, "libLLVM") || strstr(name, "_dri.so") || strstr(name, "/dri/"))
            *gl = 1;
        int known = 0;
        /* One library is mapped in several segments, each with its own line, so a path counts only
           the first time. */
        for (int i = 0; i < n && !known; ++i) known = strcmp(seen[i], name) == 0;
        if (!known && n < 512) snprintf(seen[n++], sizeof seen[0], "%s", name);
    }
    fclose(f);
    *count = n;
}

/* Sends a full press and release to whichever window has the focus. Without the flush both would
   sit in Xlib's buffer and the time measured would include that wait. */
static void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

/* Lets time pass while reading and discarding events, so that old ones do not satisfy a later
   wait_event. */
static void drain(double ms) {
    const double until = now_ms() + ms;
    XEvent e;
    while (now_ms() < until) {
        while (XPending(dpy)) XNextEvent(dpy, &e);
        usleep(1000);
    }
}

/* Pixels that are not black, counted up to `enough`: a quick look, so that a black damage does
 * not hold up the next one. */
static long lit_pixels(const XImage* image, long enough) {
    /* Rows are read below as 32-bit words; the mask there leaves out the top byte, which holds no
       colour. `enough` is tested between rows, so the count may pass it by up to one row. */
    if (image->bits_per_pixel != 32) fail("the probe reads 32-bit screens only");
    long lit = 0;
    for (int y = 0; y < image->height && lit < enough; ++y) {
        const unsigned int* row = (const unsigned int*)(image->data + (long)y * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x) lit += (row[x] & 0xFFFFFF) != 0;
    }
    return lit;
}

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    /* Gives only the sign. A difference cast to int would make 0.4 and 0.1 equal. */
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: probe PROGRAM [ARGS...]");
    dpy = XOpenDisplay(NULL);
    if (!dpy) fail("no display");
    int error_base, major, minor;
    Bool pixmaps;
    if (!XDamageQueryExtension(dpy, &damage_event, &error_base)) fail("no DAMAGE extension");
    if (!XShmQueryVersion(dpy, &major, &minor, &pixmaps)) fail("no MIT-SHM extension");
    const Window root = DefaultRootWindow(dpy);
    /* Asked for before the fork, and synced, so that the program's first window cannot be created
       unnoticed. */
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    /* Taken before the fork, so the first-frame time includes process start and loading. */
    const double started = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        /* Leaves without running the exit handlers inherited from the probe. A failed exec shows
           up in the parent as no window being mapped. */
        _exit(127);
    }
    XEvent event;
    int created = 0;
    if (!wait_event(&event, 10000, is_map, &created)) fail("no window mapped");
    const Window window = event.xmap.window;
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, window, &attributes);
    /* This level reports only when the damage goes from empty to non-empty, so it must be
       subtracted before another event can come. */
    const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);

    XShmSegmentInfo shm;
    XImage* image = XShmCreateImage(dpy, attributes.visual, attributes.depth, ZPixmap, NULL, &shm, attributes.width,
                                    attributes.height);
    shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    /* Removal takes effect at the last detach, so the segment stays usable here yet does not
       outlive the processes using it. */
    shmctl(shm.shmid, IPC_RMID, NULL);

    double first_frame = -1;
    while (first_frame < 0) {
        if (!wait_event(&event, 10000, is_damage, NULL)) fail("no frame");
        /* The clock is read before the picture is fetched, which keeps the probe's own reading out
           of the result. Subtracting before the fetch lets any later drawing raise a new event. */
        const double at = now_ms();
        XDamageSubtract(dpy, damage, None, None);
        XShmGetImage(dpy, window, image, 0, 0, AllPlanes);
        if (lit_pixels(image, 500) >= 500) first_frame = at - started;
    }
    if (getenv("PROBE_FIRST_FRAME_ONLY")) {
        printf("first_frame_ms %.1f\n", first_frame);
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        return 0;
    }
    /* Gives start-up work a second to settle before the idle figures are taken. */
    drain(1000);

    const long threads = proc_field(pid, "status", "Threads:");
    int library_count, gl;
    libraries(pid, &library_count, &gl);

    const long wakeups_before = wakeups(pid);
    drain(3000);
    /* Six switches over the three seconds give 2.00. */
    const double wakeups_per_s = (wakeups(pid) - wakeups_before) / 3.0;

    /* XTEST keys follow the focus, so the window is given it explicitly. */
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    key(XK_v);
    drain(300);
    const double cpu_before = cpu_ms(pid), held_from = now_ms();
    /* 120 presses a thirtieth of a second apart make about 4 s. The share is taken over the time
       that really passed: 800 ms of CPU in 4000 ms is 20%. */
    for (int i = 0; i < 120; ++i) {
        key(XK_Right);
        drain(1000.0 / 30);
    }
    const double held_key_cpu = 100 * (cpu_ms(pid) - cpu_before) / (now_ms() - held_from);
    drain(300);

    /* An odd count leaves one middle value after sorting: index 10, with ten on either side. */
    enum { latency_keys = 21 };
    double latencies[latency_keys];
    for (int i = 0; i < latency_keys; ++i) {
        drain(60);
        /* Re-arms the damage report. The sync brings in whatever the server had already sent, and
           emptying the queue keeps an old damage event from ending the timing early. */
        XDamageSubtract(dpy, damage, None, None);
        XSync(dpy, False);
        while (XPending(dpy)) XNextEvent(dpy, &event);
        const double sent = now_ms();
        key(i % 2 ? XK_Left : XK_Right);
        if (!wait_event(&event, 2000, is_damage, NULL)) fail("a key changed nothing on the screen");
        latencies[i] = now_ms() - sent;
    }
    qsort(latencies, latency_keys, sizeof latencies[0], compare_doubles);
    /* Read while the program still runs, since an exited process no longer lists its memory. */
    const long peak_rss = proc_field(pid, "status", "VmHWM:");

    /* The close request a window manager would send: a WM_PROTOCOLS message naming
       WM_DELETE_WINDOW, which lets the program end by itself. */
    XEvent close = {0};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XFlush(dpy);
    int status = -1;
    /* Allows about 5 s, 500 steps of 10 ms. If they run out, status is still -1, which WIFEXITED
       does not take for a normal exit, and the program is killed. */
    for (int i = 0; i < 500; ++i) {
        while (XPending(dpy)) {
            XNextEvent(dpy, &event);
            if (event.type == CreateNotify) ++created;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        usleep(10000);
    }
    if (!WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    printf(
        "first_frame_ms %.1f\nwindows %d\npeak_rss_kib %ld\nthreads %ld\nlibraries %d\ngl_mapped %d\n"
        "wakeups_per_s %.2f\nheld_key_cpu %.2f\nkey_latency_ms %.2f\nstatus %d\n",
        first_frame, created, peak_rss, threads, library_count, gl, wakeups_per_s, held_key_cpu,
        latencies[latency_keys / 2], WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    XShmDetach(dpy, &shm);
    XCloseDisplay(dpy);
    return 0;
}
