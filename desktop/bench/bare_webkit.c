/* WebKitGTK with nothing of ours: one GTK window, the program's first size,
 * holding one web view with the engine's defaults, showing the address given.
 * bench/lists.sh measures the program's start-up and memory against it, the
 * floor the engine sets. Built for the bench only; never installed.
 *
 *   bantrel-desktop-bare-webkit <address>
 */
#include <stdio.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s <address>\n", argv[0]);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
