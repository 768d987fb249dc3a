/* screenwatch: how long a window takes, as a person sees it, from a key to the last change of
 * one part of it.
 *
 *     screenwatch WINDOW X Y WIDTH HEIGHT QUIET_MS [KEYSYM]
 *
 * Presses KEYSYM (Return unless given) with the XTEST extension, then reads the window's pixels
 * back from the X server each time the DAMAGE extension says it was drawn. Once the rectangle
 * (X, Y, WIDTH, HEIGHT in the window) has not changed for QUIET_MS, it prints
 *
 *     changes=N last_change_ms=T
 *
 * where T is the time from the key to the last frame in which the rectangle changed, and writes
 * the rectangle's last frame as a binary PPM to the file named by SCREENWATCH_FRAME, if set. A
 * rectangle that never changed gives changes=0. Only the rectangle is read back, so that the
 * X server spends as little as it can on the watching.
 *
 * Build: cc -O2 -o screenwatch screenwatch.c -lX11 -lXtst -lXdamage
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The rectangle's pixels now, or NULL when they cannot be read (the window went away). */
static XImage *grab(Display *display, Window window, int x, int y, int width, int height)
{
    return XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static int same_image(XImage *a, XImage *b)
{
    return a->height == b->height && a->bytes_per_line == b->bytes_per_line
        && memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

static void write_ppm(const char *path, XImage *image)
{
    FILE *file = fopen(path, "wb");
    if (!file) {
        perror(path);
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                                          (unsigned char)((pixel & image->green_mask) >> 8),
                                          (unsigned char)(pixel & image->blue_mask)};
            fwrite(rgb, 1, 3, file);
        }
    fclose(file);
}

int main(int argc, char **argv)
{
    if (argc < 7 || argc > 8) {
        fprintf(stderr, "usage: %s WINDOW X Y WIDTH HEIGHT QUIET_MS [KEYSYM]\n", argv[0]);
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    int x = atoi(argv[2]), y = atoi(argv[3]), width = atoi(argv[4]), height = atoi(argv[5]);
    const double quiet = atof(argv[6]);
    const char *key = argc > 7 ? argv[7] : "Return";

    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int damage_event, damage_error, xtest_event, xtest_error, major, minor;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)
        || !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
        fprintf(stderr, "the X server has no DAMAGE or XTEST extension\n");
        return 1;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "no window 0x%lx\n", window);
        return 1;
    }
    const int window_width = attributes.width, window_height = attributes.height;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > window_width || y + height > window_height) {
        fprintf(stderr, "the rectangle %dx%d+%d+%d is not inside the window (%dx%d)\n", width, height, x, y,
                window_width, window_height);
        return 2;
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
    if (code == 0) {
        fprintf(stderr, "no key for %s\n", key);
        return 2;
    }

    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XImage *shown = grab(display, window, x, y, width, height);
    if (!shown) {
        fprintf(stderr, "cannot read the window\n");
        return 1;
    }

    XSync(display, False);
    const double start = now_ms();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);

    int changes = 0;
    double last_change = start;
    const int fd = ConnectionNumber(display);
    for (;;) {
        if (XPending(display) == 0) {
            const double left = last_change + quiet - now_ms();
            if (left <= 0)
                break;
            struct pollfd ready = {fd, POLLIN, 0};
            poll(&ready, 1, (int)left + 1);
            if (XPending(display) == 0)
                continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damage_event + XDamageNotify)
            continue;
        /* Every damage so far is taken at once: one read of the pixels serves them all. */
        while (XCheckTypedEvent(display, damage_event + XDamageNotify, &event))
            ;
        XDamageSubtract(display, damage, None, None);
        XImage *frame = grab(display, window, x, y, width, height);
        const double at = now_ms();
        if (!frame)
            break;
        if (!same_image(frame, shown)) {
            ++changes;
            last_change = at;
        }
        XDestroyImage(shown);
        shown = frame;
    }

    printf("changes=%d last_change_ms=%.1f\n", changes, last_change - start);
    const char *frame_path = getenv("SCREENWATCH_FRAME");
    if (frame_path && *frame_path)
        write_ppm(frame_path, shown);
    XDestroyImage(shown);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
