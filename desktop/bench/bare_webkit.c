/* WebKitGTK with nothing of ours: one GTK window, the program's first size,
 * holding one web view with the engine's defaults, showing the address given.
 * bench/lists.sh measures the program's start-up and memory against it, the
 * floor the engine sets. --no-gl-compositing tells the view never to
 * composite with GL, as the program does where GL draws only in software.
 * Built for the bench only; never installed.
 *
 *   bantrel-desktop-bare-webkit [--no-gl-compositing] <address>
 */
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const gboolean no_gl = argc == 3 && strcmp(argv[1], "--no-gl-compositing") == 0;
    if (argc != 2 && !no_gl) {
        fprintf(stderr, "usage: %s [--no-gl-compositing] <address>\n", argv[0]);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new();
    if (no_gl)
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
