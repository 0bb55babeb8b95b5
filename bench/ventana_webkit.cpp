// The start-up and memory benchmarks' reference: a bare WebKitGTK window showing one address, with
// nothing of the app around it.
//
//   bench_ventana_webkit URL [CERT]    CERT: a PEM certificate to trust for URL's host

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace {

struct Opciones {
    const char* url;
    const char* cert;
};

void activar(GtkApplication* app, gpointer data) {
    auto* opciones = static_cast<Opciones*>(data);
    GtkWidget* ventana = gtk_application_window_new(app);
    gtk_window_set_default_size(GTK_WINDOW(ventana), 1280, 800);
    GtkWidget* vista = webkit_web_view_new();
    if (opciones->cert) {
        GError* error = nullptr;
        GTlsCertificate* cert = g_tls_certificate_new_from_file(opciones->cert, &error);
        if (!cert)
            g_error("%s", error->message);
        GUri* uri = g_uri_parse(opciones->url, G_URI_FLAGS_NONE, nullptr);
        webkit_network_session_allow_tls_certificate_for_host(
            webkit_web_view_get_network_session(WEBKIT_WEB_VIEW(vista)), cert, g_uri_get_host(uri));
        g_uri_unref(uri);
        g_object_unref(cert);
    }
    gtk_window_set_child(GTK_WINDOW(ventana), vista);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vista), opciones->url);
    gtk_window_present(GTK_WINDOW(ventana));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        g_printerr("usage: bench_ventana_webkit URL [CERT]\n");
        return 2;
    }
    Opciones opciones{argv[1], argc > 2 ? argv[2] : nullptr};
    GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(activar), &opciones);
    int status = g_application_run(G_APPLICATION(app), 1, argv);
    g_object_unref(app);
    return status;
}
