// Bantrel Desktop: the process entry. Reads no arguments, files or settings.
#include "app.hpp"

int main() {
#ifdef BANTREL_DESKTOP_DEV_SERVER
    constexpr bool use_dev_server = true;
#else
    constexpr bool use_dev_server = false;
#endif
    return bantrel::desktop::run_app({}, use_dev_server);
}
