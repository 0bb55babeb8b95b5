/*
 * Checks the built-in translation table returned by traducciones(): languages es, en and it in
 * that order, with the same fixed key set in each. It also checks rules every text must keep: no
 * padding, matching placeholders, the single ellipsis character, line breaks only in listed keys
 * and paired Spanish opening marks. Keys are taken from the Spanish map and sorted. The text,
 * placeholders, count and forEachText helpers read the table through views and return empty views
 * for missing languages or keys. Some rows are pinned word for word, so editing those texts means
 * editing the expected strings here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>

#include "core/gobject.h"
#include "providers/traducciones.h"

using namespace quelvaris;

namespace {

// Order matters: the table's idiomas list is compared index by index against this array.
constexpr std::array<std::string_view, 3> kLanguages = {"es", "en", "it"};

// The fixed key set: its size, and the SHA-256 of its keys in byte order, one a line. Adding,
// removing or renaming a key changes the digest.
constexpr std::size_t kKeyCount = 1190;
constexpr std::string_view kKeysDigest =
    "b8ed870ae4ec2045e62948d2e2abc936ea7bc2b688f8e64a104ab6702ce6d4cd";

// The table's keys in byte order, read from its Spanish texts.
std::vector<std::string_view> keys() {
    std::vector<std::string_view> out;
    // Dereferences find without a null check and assumes es is present, which
    // HasSpanishEnglishAndItalianInThatOrder asserts.
    for (const auto& entry : *traducciones().find("es"))
        out.push_back(entry.first);
    // Sorting gives the byte order the digest is computed over, whatever order the map iterates
    // in.
    std::ranges::sort(out);
    return out;
}

// The only keys whose texts may contain a newline, in any language.
const std::set<std::string_view> kMultiline = {
    "casos_criticos",
    "register_side_desc",
    "google_signin_desc",
    "login_side_desc",
    "error_sin_conexion_desc",
    "error_del_servidor_desc",
    "error_algo_salio_mal_desc",
};

// One pinned row: a key and its exact text in each of the three languages.
struct GivenText {
    std::string_view key, es, en, it;
};

// Texts that are fixed word for word: the desktop screens' keys and a few portal keys.
constexpr GivenText kGiven[] = {
    {"actualizacion_ahora_no", "Ahora no", "Not now", "Non ora"},
    {"actualizacion_al_dia", "Ya tienes la última versión", "You're on the latest version",
     "Hai già l'ultima versione"},
    {"actualizacion_descargando", "Descargando…", "Downloading…", "Download in corso…"},
    {"actualizacion_disponible", "Actualización disponible", "Update available",
     "Aggiornamento disponibile"},
    {"actualizacion_error", "No se ha podido descargar la actualización",
     "The update could not be downloaded", "Non è stato possibile scaricare l'aggiornamento"},
    {"actualizacion_instalar", "Descargar e instalar", "Download and install",
     "Scarica e installa"},
    {"actualizacion_novedades", "Novedades", "What's new", "Novità"},
    {"actualizacion_nueva_version", "Ya está disponible la versión {version} de Quelvaris.",
     "Quelvaris version {version} is now available.",
     "È disponibile la versione {version} di Quelvaris."},
    {"actualizacion_obligatoria",
     "Esta actualización es necesaria para seguir usando la aplicación.",
     "This update is required to keep using the app.",
     "Questo aggiornamento è necessario per continuare a usare l'app."},
    {"actualizacion_omitir", "Omitir esta versión", "Skip this version", "Salta questa versione"},
    {"actualizacion_reintentar", "Reintentar", "Retry", "Riprova"},
    {"bienvenida_empezar", "Empezar", "Get started", "Iniziamo"},
    {"bienvenida_punto_1", "Todas tus comunidades y propietarios a mano",
     "All your communities and owners at hand",
     "Tutti i tuoi condomini e proprietari a portata di mano"},
    {"bienvenida_punto_2", "Cuotas, gastos y documentos en un solo sitio",
     "Fees, expenses and documents in one place", "Quote, spese e documenti in un unico posto"},
    {"bienvenida_punto_3", "Siempre al día: la app se actualiza sola",
     "Always current: the app updates itself", "Sempre aggiornato: l'app si aggiorna da sola"},
    {"bienvenida_subtitulo", "Tu gestión de comunidades, ahora también en el escritorio.",
     "Your community management, now on the desktop too.",
     "La gestione dei tuoi condomini, ora anche sul desktop."},
    {"bienvenida_titulo", "Te damos la bienvenida a Quelvaris", "Welcome to Quelvaris",
     "Ti diamo il benvenuto in Quelvaris"},
    {"buscar_actualizaciones", "Buscar actualizaciones", "Check for updates",
     "Cerca aggiornamenti"},
    {"comunidades", "Comunidades", "Communities", "Comunità"},
    {"email", "Email", "Email", "Email"},
    {"error_conexion", "Error de conexión, inténtalo de nuevo.",
     "Connection error, please try again.", "Errore di connessione, riprova."},
    {"idioma", "Idioma", "Language", "Lingua"},
    {"imprimir_error", "No se ha podido imprimir", "Could not print", "Impossibile stampare"},
    {"imprimir_navegador", "Abriendo la página en el navegador para imprimirla…",
     "Opening the page in your browser to print it…",
     "Apertura della pagina nel browser per stamparla…"},
    {"inicio", "Inicio", "Home", "Home"},
    {"notificaciones_pendientes", "{n} avisos pendientes", "{n} pending alerts",
     "{n} avvisi in sospeso"},
    {"solicitar_contacto_llamar", "Puedes llamarle al %telefono%.",
     "You can call them at %telefono%.", "Puoi chiamarlo al %telefono%."},
};

// Returns an empty view when either the language or the key is missing, so absence looks like an
// empty text; NoTextIsEmptyOrPadded fails on empty texts anyway.
std::string_view text(std::string_view idioma, std::string_view key) {
    const Translations* map = traducciones().find(idioma);
    if (map == nullptr)
        return {};
    auto it = map->find(key);
    return it == map->end() ? std::string_view{} : it->second;
}

// The placeholders of a text ("{n}", "%telefono%"), sorted, repeats kept.
std::vector<std::string> placeholders(std::string_view s) {
    // Matches a lower-case name in braces or between percent signs; "{n} avisos %telefono%" yields
    // "%telefono%" then "{n}" after sorting, since '%' sorts before '{'.
    static const std::regex pattern(R"(\{[a-z]+\}|%[a-z]+%)");
    std::vector<std::string> found;
    for (std::cregex_iterator m(s.data(), s.data() + s.size(), pattern), end; m != end; ++m)
        found.push_back(m->str());
    std::sort(found.begin(), found.end());
    return found;
}

size_t count(std::string_view s, std::string_view what) {
    size_t n = 0;
    // Counts without overlap because the search resumes after each match, so counting ".." in
    // "...." gives 2.
    for (size_t at = s.find(what); at != std::string_view::npos;
         at = s.find(what, at + what.size()))
        ++n;
    return n;
}

// Calls check(idioma, key, text) for every text of the table.
template <typename Check> void forEachText(Check check) {
    // Visits every language in the table, not only the three in kLanguages.
    for (auto& [idioma, map] : traducciones().idiomas)
        for (auto& [key, value] : map)
            check(idioma, key, value);
}

} // namespace

TEST(TraduccionesTable, HasSpanishEnglishAndItalianInThatOrder) {
    const auto& table = traducciones();
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        EXPECT_EQ(table.idiomas[i].first, kLanguages[i]);
        // find must return the stored map itself for each language, not a copy.
        EXPECT_EQ(table.find(kLanguages[i]), &table.idiomas[i].second);
    }
    // Unknown and empty codes give null rather than a fallback.
    EXPECT_EQ(table.find("fr"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
}

TEST(TraduccionesTable, EveryLanguageHasExactlyTheFixedKeys) {
    const auto spanish = keys();
    ASSERT_EQ(spanish.size(), kKeyCount);
    std::string lines;
    for (auto key : spanish)
        lines.append(lines.empty() ? "" : "\n").append(key);
    // GLib returns the checksum as a newly allocated lower-case hex string.
    GCharPtr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, lines.data(),
                                                  static_cast<gssize>(lines.size())));
    EXPECT_EQ(digest.get(), kKeysDigest) << "the key set is fixed";
    for (auto idioma : kLanguages) {
        const Translations* map = traducciones().find(idioma);
        ASSERT_NE(map, nullptr) << idioma;
        // A size equal to kKeyCount, together with containing every Spanish key, means a language
        // has no extra keys either.
        EXPECT_EQ(map->size(), kKeyCount) << idioma;
        for (auto key : spanish)
            EXPECT_TRUE(map->contains(key)) << idioma << " lacks " << key;
    }
}

TEST(TraduccionesTable, NoTextIsEmptyOrPadded) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        EXPECT_FALSE(value.empty()) << idioma << " " << key;
        // Stops before front() and back(), which need a non-empty view.
        if (value.empty())
            return;
        EXPECT_NE(value.front(), ' ') << idioma << " " << key;
        EXPECT_NE(value.back(), ' ') << idioma << " " << key;
    });
}

TEST(TraduccionesTable, PlaceholdersAreTheSameInEveryLanguage) {
    const std::set<std::string> known = {"{version}", "{n}",         "{importe}", "{email}",
                                         "{s}",       "%proveedor%", "%telefono%"};
    // Spanish is the reference: its placeholders must be known names, and English and Italian must
    // have the same multiset, repeats included.
    for (auto key : keys()) {
        auto spanish = placeholders(text("es", key));
        for (auto& p : spanish)
            EXPECT_TRUE(known.contains(p)) << key << ": unknown placeholder " << p;
        EXPECT_EQ(placeholders(text("en", key)), spanish) << key;
        EXPECT_EQ(placeholders(text("it", key)), spanish) << key;
    }
    // Pins the version placeholder to exactly one occurrence per language.
    for (auto idioma : kLanguages)
        EXPECT_EQ(count(text(idioma, "actualizacion_nueva_version"), "{version}"), 1u) << idioma;
}

TEST(TraduccionesTable, EllipsisIsAlwaysTheSingleCharacter) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        // Three dots are rejected anywhere, so the ellipsis must be the single character.
        EXPECT_EQ(value.find("..."), std::string_view::npos)
            << idioma << " " << key << ": " << value;
    });
    for (auto idioma : kLanguages)
        EXPECT_TRUE(text(idioma, "actualizacion_descargando").ends_with("…")) << idioma;
}

TEST(TraduccionesTable, LineBreaksOnlyInTheMultilineKeys) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        // A newline must appear exactly in the listed keys, so a listed key without one fails just
        // as an unlisted key with one does.
        bool multiline = kMultiline.contains(key);
        EXPECT_EQ(value.find('\n') != std::string_view::npos, multiline) << idioma << " " << key;
        if (multiline) {
            EXPECT_FALSE(value.starts_with('\n') || value.ends_with('\n')) << idioma << " " << key;
            // No leading, trailing or doubled newline, so no line is empty.
            EXPECT_EQ(value.find("\n\n"), std::string_view::npos) << idioma << " " << key;
        }
    });
    // Two sentences, one on each line.
    for (auto idioma : kLanguages) {
        auto value = text(idioma, "error_sin_conexion_desc");
        auto cut = value.find('\n');
        ASSERT_NE(cut, std::string_view::npos) << idioma;
        auto first = value.substr(0, cut), second = value.substr(cut + 1);
        EXPECT_TRUE(first.ends_with('.')) << idioma << ": " << first;
        EXPECT_TRUE(second.ends_with('.')) << idioma << ": " << second;
        EXPECT_EQ(second.find('\n'), std::string_view::npos) << idioma;
        // No period followed by a space in the first line, so it holds only one sentence.
        EXPECT_EQ(first.find(". "), std::string_view::npos) << idioma << ": more than one sentence";
    }
}

TEST(TraduccionesTable, FiveKeysReadTheSameInEveryLanguage) {
    // These keys share one text in every language; the Spanish non-empty check stops two missing
    // keys from passing as two equal empty views.
    for (std::string_view key :
         {"email", "cif", "supplier_category_gas", "coef_col", "coef_label"}) {
        EXPECT_FALSE(text("es", key).empty()) << key;
        EXPECT_EQ(text("en", key), text("es", key)) << key;
        EXPECT_EQ(text("it", key), text("es", key)) << key;
    }
}

TEST(TraduccionesTable, FixedTextsAreWordForWord) {
    for (const auto& row : kGiven) {
        EXPECT_EQ(text("es", row.key), row.es) << row.key;
        EXPECT_EQ(text("en", row.key), row.en) << row.key;
        EXPECT_EQ(text("it", row.key), row.it) << row.key;
    }
}

// Rows a native reader mended: meaning slips, false friends, one term for one thing.
TEST(TraduccionesTable, ReviewedRowsSayWhatTheSpanishSays) {
    // A pinned text for a single language and key; unlike kGiven, only the named language is
    // checked.
    struct Row {
        std::string_view idioma, key, text;
    };
    const Row rows[] = {
        {"it", "extraordinarios_label", "Spese straordinarie"},
        {"it", "extraordinarios_periodo", "Spese straordinarie del periodo"},
        {"en", "extraordinarios_label", "Extraordinary expenses"},
        {"en", "extraordinarios_periodo", "Extraordinary expenses for the period"},
        {"en", "tramite_certificado_deuda", "Certificate of outstanding charges"},
        {"en", "tipo_ph_tumbada", "Housing estate with shared areas"},
        {"en", "editar_vivienda", "Edit flat"},
        {"en", "tipo_vivienda", "Flat"},
        {"en", "todas_viviendas", "All flats"},
        {"en", "no_tramites_ofrecidos", "This community doesn't accept any requests for now"},
        {"en", "antiguedad_label", "Property age"},
        {"it", "antiguedad_label", "Età dell'immobile"},
        {"en", "aforo_completo", "Full"},
        {"it", "aforo_completo", "Al completo"},
        {"en", "cuota_extraordinaria_label", "Special levy"},
        {"en", "tipo_simple", "Single community"},
        {"it", "pases_invitados", "Pass ospite"},
        {"it", "aplicacion", "App"},
        {"en", "abrir_votacion", "Open voting"},
        {"en", "cerrar_votacion", "Close voting"},
        {"it", "vigente_hasta", "In vigore fino al"},
        {"it", "no_tramites_ofrecidos", "Il condominio non accetta pratiche al momento"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(row.idioma, row.key), row.text) << row.idioma << " " << row.key;
}

TEST(TraduccionesTable, SpanishQuestionsAndExclamationsAreOpened) {
    // Only the counts are compared, so each ? needs an ¿ and each ! an ¡, but their positions are
    // not checked.
    for (auto& [key, value] : *traducciones().find("es")) {
        EXPECT_EQ(count(value, "¿"), count(value, "?")) << key << ": " << value;
        EXPECT_EQ(count(value, "¡"), count(value, "!")) << key << ": " << value;
    }
}
