/* Starts a program on an X display and reports, in milliseconds from its start, when the first
 * pixel that is neither black nor the given background colour appears on the root window (the
 * first picture's pixels on screen); then sends it SIGTERM and reports how long it took to end.
 * Usage: first-pixels BACKGROUND_RRGGBB TIMEOUT_MS PROGRAM [ARGS...]   (uses $DISPLAY) */

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Whether the root window shows a pixel other than black and background (24-bit depth,
 * 32 bits a pixel). */
static int PictureShown(xcb_connection_t* c, xcb_screen_t* s, uint32_t background) {
    xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, s->width_in_pixels,
                      s->height_in_pixels, 0x00ffffffu);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, NULL);
    if (!reply) return 0;
    const uint32_t* p = (const uint32_t*)xcb_get_image_data(reply);
    const int n = xcb_get_image_data_length(reply) / 4;
    int found = 0;
    for (int i = 0; i < n && !found; ++i) {
        const uint32_t v = p[i] & 0x00ffffffu;
        found = v != 0 && v != background;
    }
    free(reply);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s BACKGROUND_RRGGBB TIMEOUT_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const uint32_t background = (uint32_t)strtoul(argv[1], NULL, 16);
    const double timeout = atof(argv[2]);
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "first-pixels: no X display\n");
        return 2;
    }
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (PictureShown(c, s, background)) {
        fprintf(stderr, "first-pixels: the screen is not empty before the start\n");
        return 2;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double shown = -1;
    while (Now() - start < timeout) {
        if (PictureShown(c, s, background)) {
            shown = Now() - start;
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr,
                    "first-pixels: the program ended before showing a picture (status %d)\n",
                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            return 1;
        }
    }
    if (shown < 0) {
        fprintf(stderr, "first-pixels: no picture within %.0f ms\n", timeout);
        kill(pid, SIGKILL);
        return 1;
    }
    printf("first picture pixels: %.0f ms after the start\n", shown);
    const double term = Now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    printf("SIGTERM to exit: %.0f ms (exit status %d)\n", Now() - term,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    xcb_disconnect(c);
    return 0;
}
