// Bantrel Desktop: the process entry. Its only arguments are --help and
// --version, answered before any display is opened.
#include "app/app.hpp"

int main(int argc, char** argv) {
    if (auto answered = bantrel::desktop::answer_command_line(argc, argv)) return *answered;
    bantrel::desktop::AppVariant variant;
#ifdef BANTREL_DESKTOP_DEV_SERVER
    variant.shell.use_dev_server = true;
#endif
    return bantrel::desktop::run_app(variant);
}
