#include "screens/descargas.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "core/gobject.h"
#include "core/platform.h"
#include "core/task.h"
#include "providers/traducciones_provider.h"
#include "readers/nombre_descarga.h"
#include "screens/web_session.h"

namespace quelvaris {

namespace {

using namespace std::chrono_literals;

// How long a download runs before its progress is shown.
constexpr auto esperaProgreso = 1s;

// Moves a finished file to its name unless another file has it. Gives 0, EEXIST or the error.
int moverSinReemplazar(const char* desde, const char* hacia) {
    if (renameat2(AT_FDCWD, desde, AT_FDCWD, hacia, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without that flag: a new link fails on a taken name as well.
    if (link(desde, hacia) != 0)
        return errno;
    g_unlink(desde);
    return 0;
}

// The text for a download of this kind: the portal table's for PDFs and spreadsheets, a desktop
// text naming the file for anything else.
struct Claves {
    const char* pdf;
    const char* excel;
    const char* otro;
};

std::string textoPara(const TraduccionesProvider& t, TipoDescarga tipo, Claves claves,
                      std::string_view nombre) {
    switch (tipo) {
    case TipoDescarga::pdf:
        return std::string(texto(t.translations(), claves.pdf));
    case TipoDescarga::excel:
        return std::string(texto(t.translations(), claves.excel));
    case TipoDescarga::otro:
        break;
    }
    return rellenar(texto(t.escritorio(), claves.otro), "{nombre}", nombre);
}

constexpr Claves descargado{"pdf_descargado", "excel_descargado", "archivo_descargado"};
constexpr Claves descargando{"descargando_pdf", "descargando_excel", "descargando_archivo"};
constexpr Claves fallido{"error_descargar_pdf", "error_descargar_excel", "error_descargar_archivo"};

void avisar(AdwToastOverlay* avisos, const std::string& titulo) {
    AdwToast* aviso = adw_toast_new(titulo.c_str());
    // Shown at once, in front of another download's progress that stays until it ends.
    adw_toast_set_priority(aviso, ADW_TOAST_PRIORITY_HIGH);
    adw_toast_overlay_add_toast(avisos, aviso);
}

// Opens a saved file in the user's default application for it, or says that it could not.
Task<> abrirArchivo(std::string ruta, Ref<AdwToastOverlay> avisos, std::string siFalla) {
    GCharPtr uri(g_filename_to_uri(ruta.c_str(), nullptr, nullptr));
    bool abierto = false;
    if (uri) {
        try {
            co_await plugins().urlLauncher->launch(uri.get());
            abierto = true;
        } catch (const std::exception&) {
        }
    }
    if (!abierto)
        avisar(avisos.get(), siFalla);
}

} // namespace

// One download from its start until it ended: the file it is written to, its notices.
class Descargas::Descarga {
public:
    Descarga(Descargas& owner, WebKitDownload* download)
        : _owner(owner), _download(retain(download)),
          // Until the engine says otherwise, a failure notice has a name to give.
          _nombre(texto(traducciones().escritorio(), "descarga_nombre")) {
        _decide = connectSignal<gboolean(WebKitDownload*, const char*)>(
            download, "decide-destination",
            [this](WebKitDownload*, const char* sugerido) { return gboolean(_decidir(sugerido)); });
        _recibe = connectSignal<void(WebKitDownload*, guint64)>(
            download, "received-data", [this](WebKitDownload*, guint64) { _actualizarProgreso(); });
        _falla = connectSignal<void(WebKitDownload*, GError*)>(
            download, "failed", [this](WebKitDownload*, GError* error) { _fallo(error); });
        // The engine's last word, after "failed" when there was a failure.
        _termina = connectSignal<void(WebKitDownload*)>(download, "finished",
                                                        [this](WebKitDownload*) { _fin(); });
    }

    ~Descarga() {
        if (_progreso)
            adw_toast_dismiss(_progreso.get());
        if (_terminada)
            return;
        // The screen went with the download still running: nothing of it stays behind.
        _decide.disconnect();
        _falla.disconnect();
        _termina.disconnect();
        webkit_download_cancel(_download.get());
        _borrarTemporal();
    }

private:
    const TraduccionesProvider& traducciones() const {
        return _owner._scope.read<TraduccionesProvider>();
    }

    bool _decidir(const char* sugerido) {
        auto* respuesta = webkit_download_get_response(_download.get());
        const char* mime = respuesta ? webkit_uri_response_get_mime_type(respuesta) : nullptr;
        _nombre = nombreDescarga(sugerido ? sugerido : "", mime ? mime : "",
                                 texto(traducciones().escritorio(), "descarga_nombre"));
        _tipo = tipoDescarga(_nombre, mime ? mime : "");

        // The engine writes straight to the name it is given, so it gets a hidden temporary one
        // in the same folder; the finished file is moved to its own name in one step.
        const std::string carpeta = Descargas::carpeta();
        g_mkdir_with_parents(carpeta.c_str(), 0755);
        GCharPtr plantilla(
            g_build_filename(carpeta.c_str(), ("." + _nombre + ".XXXXXX.part").c_str(), nullptr));
        int fd = g_mkstemp_full(plantilla.get(), O_RDWR, 0666);
        if (fd < 0) {
            g_warning("Download not started in %s: %s", carpeta.c_str(), g_strerror(errno));
            webkit_download_cancel(_download.get());
            avisar(_owner._avisos, textoPara(traducciones(), _tipo, fallido, _nombre));
            return true;
        }
        close(fd);
        _temporal = plantilla.get();
        // The temporary file is ours: the engine may write over it.
        webkit_download_set_allow_overwrite(_download.get(), TRUE);
        webkit_download_set_destination(_download.get(), _temporal.c_str());

        _espera = SourceHandle::timeout(esperaProgreso, [this] { _mostrarProgreso(); });
        return true;
    }

    void _mostrarProgreso() {
        _progreso = adopt(adw_toast_new(""));
        adw_toast_set_timeout(_progreso.get(), 0);
        adw_toast_set_button_label(
            _progreso.get(), std::string(texto(traducciones().translations(), "cancelar")).c_str());
        _cancelar =
            connectSignal<void(AdwToast*)>(_progreso.get(), "button-clicked", [this](AdwToast*) {
                webkit_download_cancel(_download.get());
            });
        _actualizarProgreso();
        adw_toast_overlay_add_toast(_owner._avisos, Ref(_progreso).release());
    }

    void _actualizarProgreso() {
        if (!_progreso)
            return;
        std::string progreso;
        auto* respuesta = webkit_download_get_response(_download.get());
        if (respuesta && webkit_uri_response_get_content_length(respuesta) > 0) {
            int porcentaje = std::clamp(
                int(webkit_download_get_estimated_progress(_download.get()) * 100), 0, 100);
            progreso = rellenar(texto(traducciones().escritorio(), "descarga_porcentaje"), "{n}",
                                std::to_string(porcentaje));
        } else {
            GCharPtr tamano(
                g_format_size(webkit_download_get_received_data_length(_download.get())));
            progreso = tamano.get();
        }
        auto titulo = textoPara(traducciones(), _tipo, descargando, _nombre) + " " + progreso;
        if (titulo != adw_toast_get_title(_progreso.get()))
            adw_toast_set_title(_progreso.get(), titulo.c_str());
    }

    void _fallo(GError* error) {
        _fallida = true;
        _borrarTemporal();
        // A cancelled download is no failure to report.
        if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
            avisar(_owner._avisos, textoPara(traducciones(), _tipo, fallido, _nombre));
    }

    void _fin() {
        _terminada = true;
        if (!_fallida && !_temporal.empty())
            _guardar();
        _owner._descargas.remove_if([this](auto& d) { return d.get() == this; });
    }

    // Gives the finished file the first free name of its series.
    void _guardar() {
        GCharPtr carpeta(g_path_get_dirname(_temporal.c_str()));
        for (unsigned n = 0;; ++n) {
            const std::string nombre = nombreNumerado(_nombre, n);
            GCharPtr ruta(g_build_filename(carpeta.get(), nombre.c_str(), nullptr));
            int error = moverSinReemplazar(_temporal.c_str(), ruta.get());
            if (error == EEXIST)
                continue;
            if (error != 0) {
                g_warning("Download not saved as %s: %s", ruta.get(), g_strerror(error));
                _borrarTemporal();
                avisar(_owner._avisos, textoPara(traducciones(), _tipo, fallido, _nombre));
                return;
            }
            AdwToast* aviso =
                adw_toast_new(textoPara(traducciones(), _tipo, descargado, nombre).c_str());
            adw_toast_set_priority(aviso, ADW_TOAST_PRIORITY_HIGH);
            adw_toast_set_button_label(
                aviso, std::string(texto(traducciones().translations(), "abrir")).c_str());
            adw_toast_set_action_name(aviso, "descargas.abrir");
            adw_toast_set_action_target_value(aviso, g_variant_new_string(ruta.get()));
            adw_toast_overlay_add_toast(_owner._avisos, aviso);
            return;
        }
    }

    void _borrarTemporal() {
        if (!_temporal.empty())
            g_unlink(_temporal.c_str());
    }

    Descargas& _owner;
    Ref<WebKitDownload> _download;
    std::string _nombre;
    std::string _temporal;
    TipoDescarga _tipo = TipoDescarga::otro;
    bool _fallida = false;
    bool _terminada = false;
    Ref<AdwToast> _progreso;
    SourceHandle _espera;
    SignalConnection _decide;
    SignalConnection _recibe;
    SignalConnection _falla;
    SignalConnection _termina;
    SignalConnection _cancelar;
};

Descargas::Descargas(ProviderScope& scope, AdwToastOverlay* avisos)
    : _scope(scope), _avisos(avisos) {
    // The saved-file notices open their file through this action, which outlives each download.
    auto acciones = adopt(g_simple_action_group_new());
    auto abrir = adopt(g_simple_action_new("abrir", G_VARIANT_TYPE_STRING));
    g_simple_action_set_enabled(abrir.get(), TRUE);
    _abrir = connectSignal<void(GSimpleAction*, GVariant*)>(
        abrir.get(), "activate", [this](GSimpleAction*, GVariant* ruta) {
            GCharPtr nombre(g_path_get_basename(g_variant_get_string(ruta, nullptr)));
            detach(abrirArchivo(g_variant_get_string(ruta, nullptr), retain(_avisos),
                                rellenar(texto(_scope.read<TraduccionesProvider>().escritorio(),
                                               "error_abrir_archivo"),
                                         "{nombre}", nombre.get())));
        });
    g_action_map_add_action(G_ACTION_MAP(acciones.get()), G_ACTION(abrir.get()));
    gtk_widget_insert_action_group(GTK_WIDGET(_avisos), "descargas",
                                   G_ACTION_GROUP(acciones.get()));

    _iniciada = connectSignal<void(WebKitNetworkSession*, WebKitDownload*)>(
        sesionWeb(), "download-started", [this](WebKitNetworkSession*, WebKitDownload* download) {
            _descargas.push_back(std::make_unique<Descarga>(*this, download));
        });
}

Descargas::~Descargas() {
    gtk_widget_insert_action_group(GTK_WIDGET(_avisos), "descargas", nullptr);
}

std::string Descargas::carpeta() {
    const char* descargas = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return descargas ? descargas : g_get_home_dir();
}

bool Descargas::decidirRespuesta(WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo) {
    if (tipo != WEBKIT_POLICY_DECISION_TYPE_RESPONSE ||
        webkit_response_policy_decision_is_mime_type_supported(
            WEBKIT_RESPONSE_POLICY_DECISION(decision)))
        return false;
    webkit_policy_decision_download(decision);
    return true;
}

} // namespace quelvaris
