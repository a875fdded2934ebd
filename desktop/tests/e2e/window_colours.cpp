// Prints how many distinct colours an X window shows (every other pixel of
// every other row), so a test can tell a drawn page from an empty window
// without a screenshot tool.
//
//   window-colours <window id, as 0x...>      (DISPLAY names the display)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_set>

// XDestroyImage is a macro, so it can't be named as a deleter itself.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: window-colours <window id>\n", stderr);
        return 2;
    }
    std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display) {
        std::fputs("window-colours: cannot open the display\n", stderr);
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), window, &attributes)) return 1;
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    if (!image) {
        std::fputs("window-colours: cannot read the window\n", stderr);
        return 1;
    }
    std::unordered_set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 2)
        for (int x = 0; x < attributes.width; x += 2) colours.insert(XGetPixel(image.get(), x, y));
    std::printf("%zu\n", colours.size());
    return 0;
}
