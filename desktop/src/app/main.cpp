// Bantrel Desktop: the process entry. Reads no arguments, files or settings.
#include "app/app.hpp"

int main() {
    bantrel::desktop::AppVariant variant;
#ifdef BANTREL_DESKTOP_DEV_SERVER
    variant.shell.use_dev_server = true;
#endif
    return bantrel::desktop::run_app(variant);
}
