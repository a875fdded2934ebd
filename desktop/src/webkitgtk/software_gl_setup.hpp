// The window process's GL set-up where GL draws only in software, made
// before GTK starts.
#pragma once

namespace bantrel::desktop {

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

}  // namespace bantrel::desktop
