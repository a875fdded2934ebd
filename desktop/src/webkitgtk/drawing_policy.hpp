#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace bantrel::desktop {

// Whether GL on this machine can only be drawn in software: no GPU render node
// under `dri_dir`, or Mesa told to draw in software (`libgl_always_software`,
// the LIBGL_ALWAYS_SOFTWARE value, may be null).
bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software);

// What the window's process changes where GL draws only in software, before
// GTK starts: GDK_GL ("disable", or null to leave it), and whether EGL shows
// no vendor while WebKit makes its context.
struct SoftwareGlPlan {
    const char* gdk_gl = nullptr;
    bool hide_egl = false;
};

// `webkit_known`: a WebKitGTK whose window process was seen to draw the page
// without any GL of its own. `gdk_gl` and `egl_vendor_files` are the user's
// GDK_GL and __EGL_VENDOR_LIBRARY_FILENAMES (may be null): a user who set
// either chose their own GL set-up, and it is left alone.
SoftwareGlPlan software_gl_plan(bool software, bool webkit_known, const char* gdk_gl,
                                const char* egl_vendor_files);

// Where GL draws only in software, the page is drawn on the CPU, yet GTK's
// GLX set-up and WebKit's EGL set-up in the window's process each load the
// software rasterizer and LLVM (some 20 MiB, and 100 ms before the web
// process can start). This turns GTK's GL off for the program (WebKit's
// processes inherit it) and hides EGL's vendors until the web context is
// made. The web process needs its EGL, so they come back, with
// `give_back_egl()` or at the latest when this goes, before WebKit starts it.
class SoftwareGlSetUp {
public:
    SoftwareGlSetUp();
    SoftwareGlSetUp(const SoftwareGlSetUp&) = delete;
    SoftwareGlSetUp& operator=(const SoftwareGlSetUp&) = delete;
    ~SoftwareGlSetUp() { give_back_egl(); }

    void give_back_egl();
    // Whether GL on this machine draws only in software, decided once here.
    bool software() const { return software_; }
    // Whether GDK_GL is the program's, not the user's.
    bool gtk_gl_off() const { return gtk_gl_off_; }

private:
    bool software_;
    bool gtk_gl_off_ = false;
    bool egl_hidden_ = false;
};

// Without a GPU, compositing the page through GL only adds a software
// rasterizer's cost (some 70 MiB in the web process, and its start-up) to a
// single page that paints fine on the CPU; with one (`software` false),
// WebKit keeps its default.
void choose_drawing(WebKitWebView* view, bool software);

}  // namespace bantrel::desktop
