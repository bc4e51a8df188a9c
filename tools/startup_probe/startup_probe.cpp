// startup_probe: how long a program takes from exec to its first drawn frame on an X display.
//
//   startup_probe [--timeout S] -- PROGRAM ARGS...
//
// Takes the screen's empty picture, starts the program, and watches the screen until it shows a
// picture with content: at least kMinColours colours the empty screen does not have, in a sparse grid
// of samples. Prints the milliseconds from just before exec to that picture, then ends the program
// (SIGTERM, then SIGKILL). Exit status 1 when nothing appeared in time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kStep = 6;       // sample every kStep-th pixel each way
constexpr int kMinColours = 3; // a blank window is one colour; a drawn frame has more

std::set<unsigned long> Colours(Display* d, Window root, int w, int h) {
    std::set<unsigned long> out;
    XImage* img = XGetImage(d, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < h; y += kStep)
        for (int x = 0; x < w; x += kStep)
            out.insert(XGetPixel(img, x, y) & 0xffffff);
    XDestroyImage(img);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    double timeout = 10;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeout = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: startup_probe [--timeout S] -- PROGRAM ARGS...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    XGetWindowAttributes(d, root, &a);
    const std::set<unsigned long> empty = Colours(d, root, a.width, a.height);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("startup_probe: exec");
        _exit(127);
    }
    int status = 1;
    while (std::chrono::duration<double>(Clock::now() - start).count() < timeout) {
        int news = 0;
        for (unsigned long c : Colours(d, root, a.width, a.height))
            news += !empty.count(c);
        if (news >= kMinColours) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.1f\n", ms);
            status = 0;
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (status) std::fprintf(stderr, "startup_probe: no frame within %.1f s\n", timeout);
    if (pid > 0) {
        kill(pid, SIGTERM);
        for (int k = 0; k < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    XCloseDisplay(d);
    return status;
}
