/*
 * Tests the update dialog that `comprobarActualizaciones` adds to an overlay of layers, against a
 * local HTTPS server that serves the manifest at /downloads/latest.json and the installer at
 * /downloads/setup.deb. The fixture points the portal host at that server and installs
 * preferences, a version 1.0 build 1 package info and a recording launcher. It also starts the
 * translations in "es". Helpers find the dialog by its "update-barrier" class among the overlay's
 * children, read its visible labels and buttons, press buttons, and fire its Escape shortcut and
 * click gesture. They can also take over the installer's connection to stream a hand-written HTTP
 * response piece by piece. Each test calls `open`, or starts the check itself, and then drives the
 * dialog.
 */
#include <gtest/gtest.h>

#include <adwaita.h>

#include <nlohmann/json.hpp>

#include "core/gobject.h"
#include "core/hosts.h"
#include "core/platform.h"
#include "plugins/package_info.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "support/frames.h"
#include "support/https_server.h"
#include "support/main_loop.h"
#include "support/platform_fakes.h"
#include "support/render.h"
#include "support/widget_tree.h"
#include "widgets/update_dialog.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Gives the hex digest that `offer` puts in the manifest, so the default installer body passes the
// check.
std::string sha256(const std::string& bytes) {
    char* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = digest;
    g_free(digest);
    return text;
}

// HTTP/1.1 chunk framing: the size in hex, CRLF, the data, CRLF. For example, 125 bytes gives
// "7d\r\n…\r\n", and an empty string gives "0\r\n\r\n", the chunk that ends the body.
std::string chunk(const std::string& data) {
    char size[32];
    g_snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the manifest request and the installer URL in `offer` resolve to this server.
        hosts().portal = server.hostPort("portal");
        plugins.preferences = std::make_unique<JsonPreferencesStore>();
        plugins.packageInfo = std::make_unique<BuildPackageInfo>("1.0", "1");
        plugins.processLauncher = std::make_unique<RecordingLauncher>();
        setPlugins(&plugins);
        scope.declare<TraduccionesProvider>(
            [] { return std::make_shared<TraduccionesProvider>("es"); });

        server.handle("/downloads/latest.json", [this](SoupServerMessage* msg, const char*) {
            // While `holdManifest` is set, the request is paused and kept, so a test can answer it
            // later.
            if (holdManifest) {
                soup_server_message_pause(msg);
                heldManifest = msg;
                return;
            }
            auto body = manifest.dump();
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(),
                                             body.size());
        });
        server.handle("/downloads/setup.deb",
                      [this](SoupServerMessage* msg, const char*) { installer(msg); });

        makeWindow();
    }
    // A window whose content is the screen's layers.
    void makeWindow() {
        // Deleting the previous window takes the old layers with it; `makeWindow` may run again
        // within a test.
        delete window;
        window = new Gtk::Window();
        window->set_default_size(800, 600);
        capas = Gtk::make_managed<Gtk::Overlay>();
        capas->set_child(*Gtk::make_managed<Gtk::Label>("portal"));
        window->set_child(*capas);
        window->present();
    }
    void TearDown() override {
        delete window;
        // Lets work queued by the window's destruction run while the plugins are still set.
        runFor(10ms);
        setPlugins(nullptr);
    }

    // Build 2 is newer than the installed build 1. The URL, digest and size all describe
    // `installerBytes`, so the default download validates.
    json offer(bool mandatory = false) {
        return {{"version", "2.0"},
                {"build", 2},
                {"mandatory", mandatory},
                {"notes", {{"es", "Notas"}, {"en", "Notes"}, {"it", "Note"}}},
                {"platforms",
                 {{"linux",
                   {{"url", "https://" + server.hostPort("portal") + "/downloads/setup.deb"},
                    {"sha256", sha256(installerBytes)},
                    {"size", installerBytes.size()}}}}}};
    }

    // Runs the check and waits for the dialog.
    void open(const json& m) {
        manifest = m;
        // `check` keeps the running check; the callback counts exits, which the download test
        // expects about a second after the hand-over.
        check.emplace(comprobarActualizaciones(*capas, scope, [this] { ++exits; }));
        ASSERT_TRUE(runUntil([this] { return dialog() != nullptr; }));
    }

    Gtk::Widget* dialog() {
        for (auto* w = capas->get_first_child(); w; w = w->get_next_sibling())
            if (w->has_css_class("update-barrier"))
                return w;
        return nullptr;
    }

    // Texts of the labels and buttons the user sees, in order; disabled buttons in brackets.
    // `f` gives true where the widget's children need no visit.
    template <class F> void visit(Gtk::Widget& w, F&& f) {
        // `walk` descends where its callback returns true. Hidden widgets are neither passed to
        // `f` nor descended into, because of the short-circuit.
        walk(w, [&](Gtk::Widget& shown) { return shown.get_visible() && !f(shown); });
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        visit(*dialog(), [&](Gtk::Widget& w) {
            // Stopping at buttons keeps their inner labels out of the dialog's texts.
            if (dynamic_cast<Gtk::Button*>(&w))
                return true;
            if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && !l->get_text().empty())
                out.push_back(l->get_text());
            return false;
        });
        return out;
    }
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        visit(*dialog(), [&](Gtk::Widget& w) {
            auto* b = dynamic_cast<Gtk::Button*>(&w);
            if (b) {
                std::string label = b->get_label();
                // A disabled button reads, for example, "[Descargar e instalar]".
                out.push_back(b->get_sensitive() ? label : "[" + label + "]");
            }
            return b != nullptr;
        });
        return out;
    }
    bool shows(const std::string& text) {
        auto l = labels();
        return std::find(l.begin(), l.end(), text) != l.end();
    }
    void press(const std::string& label) {
        Gtk::Button* found = nullptr;
        visit(*dialog(), [&](Gtk::Widget& w) {
            auto* b = dynamic_cast<Gtk::Button*>(&w);
            // With several matching buttons, the last one visited is the one pressed.
            if (b && std::string(b->get_label()) == label)
                found = b;
            return b != nullptr;
        });
        ASSERT_TRUE(found) << label;
        found->activate();
    }
    template <class T> T* controller() {
        auto list = dialog()->observe_controllers();
        for (guint i = 0; i < list->get_n_items(); ++i)
            if (auto* c = dynamic_cast<T*>(list->get_object(i).get()))
                return c;
        return nullptr;
    }
    void escape() {
        // Takes the first shortcut of the dialog's first ShortcutController. After checking that
        // its trigger is Escape, it activates the action on the dialog directly instead of sending
        // a key event.
        auto* keys = controller<Gtk::ShortcutController>();
        auto shortcut = std::dynamic_pointer_cast<Gtk::Shortcut>(keys->get_object(0));
        auto trigger = std::dynamic_pointer_cast<Gtk::KeyvalTrigger>(shortcut->get_trigger());
        ASSERT_EQ(trigger->get_keyval(), GDK_KEY_Escape);
        shortcut->get_action()->activate(*dialog());
    }
    void clickAt(double x, double y) {
        // Emits "pressed" with one press at (x, y) in the dialog's coordinates; (5, 5) is used as
        // a point beside the card.
        g_signal_emit_by_name(controller<Gtk::GestureClick>()->gobj(), "pressed", 1, x, y);
    }
    void setIdioma(const char* code) {
        // Runs the language change to completion, so the next reads see the new texts.
        runTask(scope.read<TraduccionesProvider>().setIdioma(code));
    }
    RecordingLauncher& launcher() {
        return static_cast<RecordingLauncher&>(*plugins.processLauncher);
    }

    // A raw answer on the installer's connection, which the test then feeds.
    void streamInstaller(const std::string& head) {
        // Clearing the connection lets callers wait for `connection` to become set by the new
        // request.
        connection = {};
        installer = [this, head](SoupServerMessage* msg) {
            // Stealing the connection takes it away from libsoup, so the test writes raw HTTP: the
            // head at once, and the body later through `send`.
            connection = adopt(soup_server_message_steal_connection(msg));
            send(head);
        };
    }
    void send(const std::string& bytes) {
        g_output_stream_write_all(g_io_stream_get_output_stream(connection.get()), bytes.data(),
                                  bytes.size(), nullptr, nullptr, nullptr);
    }

    HttpsServer server;
    Plugins plugins;
    ProviderScope scope;
    Gtk::Window* window = nullptr;
    Gtk::Overlay* capas = nullptr;
    json manifest;
    bool holdManifest = false;
    SoupServerMessage* heldManifest = nullptr;
    // 1000 bytes: the manifest's size and the total the progress test divides by.
    std::string installerBytes = std::string(1000, 'i');
    std::function<void(SoupServerMessage*)> installer = [this](SoupServerMessage* msg) {
        soup_server_message_set_status(msg, 200, nullptr);
        soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY,
                                         installerBytes.data(), installerBytes.size());
    };
    Ref<GIOStream> connection;
    // Optional, so each `open` in a looping test can emplace a fresh check.
    std::optional<Task<>> check;
    int exits = 0;
};

} // namespace

TEST_F(UpdateDialogTest, OfferSpeaksTheCurrentLanguage) {
    open(offer());
    struct Expected {
        const char* idioma;
        std::vector<std::string> labels;
        std::vector<std::string> buttons;
    };
    // Expected visible labels in order, then buttons, for each language; "2.0" comes from `offer`.
    const Expected cases[] = {
        {"es",
         {"Actualización disponible", "Ya está disponible la versión 2.0 de Quelvaris.",
          "Novedades", "Notas"},
         {"Omitir esta versión", "Ahora no", "Descargar e instalar"}},
        {"en",
         {"Update available", "Quelvaris version 2.0 is now available.", "What's new", "Notes"},
         {"Skip this version", "Not now", "Download and install"}},
        {"it",
         {"Aggiornamento disponibile", "È disponibile la versione 2.0 di Quelvaris.", "Novità",
          "Note"},
         {"Salta questa versione", "Non ora", "Scarica e installa"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.idioma);
        setIdioma(c.idioma);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(buttons(), c.buttons);
        // Assistive technologies read the same names.
        visit(*dialog(), [&](Gtk::Widget& w) {
            auto* b = dynamic_cast<Gtk::Button*>(&w);
            if (b) {
                // The check returns null when the accessible label equals the visible one, and a
                // message otherwise; GCharPtr frees it.
                GCharPtr fallo(gtk_test_accessible_check_property(GTK_ACCESSIBLE(b->gobj()),
                                                                  GTK_ACCESSIBLE_PROPERTY_LABEL,
                                                                  b->get_label().c_str()));
                EXPECT_FALSE(fallo) << fallo.get();
            }
            return b != nullptr;
        });
    }
}

TEST_F(UpdateDialogTest, DialogTakesItsColoursFromTheThemeBrightness) {
    open(offer(true));
    Gtk::Widget* card = nullptr;
    visit(*dialog(), [&](Gtk::Widget& w) {
        if (w.has_css_class("update-dialog"))
            card = &w;
        return card != nullptr;
    });
    // The card's expected background in each scheme, sampled 6 px below the middle of its top
    // edge.
    for (auto [dark, background] : {std::pair{false, 0xFFFFFFFFu}, {true, 0xFF1E293Bu}}) {
        SCOPED_TRACE(dark);
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                           dark ? ADW_COLOR_SCHEME_FORCE_DARK
                                                : ADW_COLOR_SCHEME_FORCE_LIGHT);
        // Waits for the card to be allocated before using its width.
        ASSERT_TRUE(runUntil([&] { return card->get_width() > 0; }));
        double x = 0, y = 0;
        // Translated into window coordinates because the render being sampled is of the whole
        // window.
        card->translate_coordinates(*window, card->get_width() / 2.0, 6, x, y);
        EXPECT_TRUE(waitForColour(*window, int(x), int(y), background))
            << std::hex << pixel(render(*window).get(), int(x), int(y));
        savePng(*window, dark ? "update_dialog_dark" : "update_dialog_light");
    }
}

TEST_F(UpdateDialogTest, BlankNotesAndEmptyVersionShowNoSectionAndNoVersion) {
    auto m = offer();
    // The Italian note is only spaces, and the version is absent, so the sentence keeps an empty
    // slot with a double space and no notes section is shown.
    m["notes"] = {{"es", "Notas"}, {"it", "  "}};
    m.erase("version");
    open(m);
    setIdioma("it");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Aggiornamento disponibile",
                                                  "È disponibile la versione  di Quelvaris."}));
}

TEST_F(UpdateDialogTest, EscapeAndBarrierCloseOnlyAnOptionalOffer) {
    // The mandatory offer shows the required-update text and only the download button. Neither
    // Escape nor a click beside the card closes it, and the check keeps running.
    open(offer(true));
    EXPECT_TRUE(shows("Esta actualización es necesaria para seguir usando la aplicación."));
    EXPECT_EQ(buttons(), std::vector<std::string>{"Descargar e instalar"});
    escape();
    clickAt(5, 5);
    runFor(50ms);
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(check->done());
    // Nulling the pointer keeps the next `makeWindow` from deleting this window a second time.
    delete std::exchange(window, nullptr);

    for (bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "escape" : "barrier");
        makeWindow();
        open(offer());
        // A click on the dialog itself is not a click beside it.
        Gtk::Widget* card = nullptr;
        visit(*dialog(), [&](Gtk::Widget& w) {
            if (w.has_css_class("update-dialog"))
                card = &w;
            return card != nullptr;
        });
        ASSERT_TRUE(runUntil([&] { return card->get_width() > 0; }));
        double x = 0, y = 0;
        // A point 10 px inside the card, in the dialog's coordinates, which `clickAt` uses.
        card->translate_coordinates(*dialog(), card->get_width() / 2.0, 10, x, y);
        clickAt(x, y);
        runFor(50ms);
        ASSERT_TRUE(dialog());
        if (byEscape)
            escape();
        else
            clickAt(5, 5);
        // Closing happens at once on Escape or a click beside the card; only the check's end is
        // waited for.
        EXPECT_FALSE(dialog());
        EXPECT_TRUE(runUntil([&] { return check->done(); }));
        // Nothing is stored: the next launch offers the same build.
        EXPECT_FALSE(runTask(plugins.preferences->getInt("update_snooze_until")));
        EXPECT_FALSE(runTask(plugins.preferences->getInt("update_skipped_build")));
    }
}

TEST_F(UpdateDialogTest, SkipAndNotNowStoreTheChoiceAndClose) {
    for (auto [button, key] : {std::pair{"Omitir esta versión", "update_skipped_build"},
                               std::pair{"Ahora no", "update_snooze_until"}}) {
        SCOPED_TRACE(button);
        // Each pass uses its own store file, so the first pass's stored key cannot make the second
        // pass's check succeed.
        plugins.preferences = std::make_unique<JsonPreferencesStore>(
            std::string(g_get_user_config_dir()) + "/" + key + ".json");
        open(offer());
        press(button);
        ASSERT_TRUE(runUntil([&] { return check->done(); }));
        EXPECT_FALSE(dialog());
        auto stored = runTask(plugins.preferences->getInt(key));
        ASSERT_TRUE(stored);
        if (std::string(key) == "update_skipped_build")
            EXPECT_EQ(*stored, 2);
        else
            EXPECT_GT(*stored, g_get_real_time() / 1000 + 86'000'000);
    }
}

TEST_F(UpdateDialogTest, DownloadShowsProgressThenHandsOverAndQuitsOneSecondLater) {
    // Chunked head only, so the test decides when each part of the body arrives.
    streamInstaller("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    open(offer());
    press("Descargar e instalar");
    ASSERT_TRUE(runUntil([&] { return connection && shows("Descargando…"); }));
    // During the download the button is disabled and Escape leaves the dialog open.
    EXPECT_EQ(buttons(), std::vector<std::string>{"[Descargar e instalar]"});
    escape();
    ASSERT_TRUE(dialog());

    // The manifest's size (1000) is the total; halves round away from zero.
    size_t sent = 0;
    // Running totals of 125, 995 and 1000 bytes: 12.5% rounds to 13, 99.5% rounds to 100, and 1000
    // bytes stays at 100.
    for (auto [bytes, text] : {std::pair{125, "Descargando… 13%"},
                               {870, "Descargando… 100%"},
                               {5, "Descargando… 100%"}}) {
        send(chunk(installerBytes.substr(sent, bytes)));
        sent += bytes;
        EXPECT_TRUE(runUntil([&] { return shows(text); })) << text;
    }
    // The last chunk completes 1000 bytes matching the size and digest, which leads to the
    // hand-over to the launcher.
    send("0\r\n\r\n");
    ASSERT_TRUE(runUntil([&] { return !dialog(); }));
    ASSERT_EQ(launcher().started.size(), 1u);
    EXPECT_EQ(launcher().started[0][0], "xdg-open");
    EXPECT_EQ(exits, 0);
    const auto closedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(runUntil([&] { return exits == 1; }));
    // 900 ms rather than a full second leaves room for timer slack.
    EXPECT_GE(std::chrono::steady_clock::now() - closedAt, 900ms);
}

TEST_F(UpdateDialogTest, FailedDownloadShowsWhyAndRetryStartsAfresh) {
    // The installer answers 404, and the manifest gives no size, so there is no total for a
    // percentage.
    installer = [](SoupServerMessage* msg) { soup_server_message_set_status(msg, 404, nullptr); };
    auto m = offer();
    m["platforms"]["linux"].erase("size");
    open(m);
    press("Descargar e instalar");
    ASSERT_TRUE(runUntil([&] { return shows("Descarga fallida (HTTP 404)"); }));
    EXPECT_EQ(buttons(),
              (std::vector<std::string>{"Omitir esta versión", "Ahora no", "Reintentar"}));

    // Retry: no error, an unknown total shows the downloading text alone.
    streamInstaller("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    press("Reintentar");
    ASSERT_TRUE(runUntil([&] { return connection && shows("Descargando…"); }));
    send(chunk("abc"));
    runFor(200ms);
    // With no total, the last label is the downloading text with no percentage.
    EXPECT_EQ(labels().back(), "Descargando…");
    EXPECT_FALSE(shows("Descarga fallida (HTTP 404)"));

    // Ends the body after only "abc", whose digest differs from the manifest's.
    send(chunk(""));
    ASSERT_TRUE(runUntil([&] { return shows("El instalador descargado no es válido"); }));

    // A broken connection shows the language's general text.
    for (auto [idioma, retry, text] :
         {std::tuple{"es", "Reintentar", "No se ha podido descargar la actualización"},
          std::tuple{"en", "Retry", "The update could not be downloaded"}}) {
        SCOPED_TRACE(idioma);
        setIdioma(idioma);
        // Announces 1000 bytes but sends 3; closing the connection then cuts the body short.
        streamInstaller("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc");
        // The retry button's label follows the current language.
        press(retry);
        ASSERT_TRUE(runUntil([&] { return static_cast<bool>(connection); }));
        g_io_stream_close(connection.get(), nullptr, nullptr);
        EXPECT_TRUE(runUntil([&] { return shows(text); }));
    }
}

TEST_F(UpdateDialogTest, ScreenGoneBeforeTheCheckEndsShowsNothing) {
    holdManifest = true;
    manifest = offer();
    // The screen leaves the window but stays alive.
    auto kept = retain(capas->gobj());
    check.emplace(comprobarActualizaciones(*capas, scope, [] {}));
    // The manifest is held until the layers have left the window, so the check only gets its
    // answer afterwards.
    ASSERT_TRUE(runUntil([&] { return heldManifest != nullptr; }));
    window->unset_child();
    auto body = manifest.dump();
    soup_server_message_set_status(heldManifest, 200, nullptr);
    soup_server_message_set_response(heldManifest, "application/json", SOUP_MEMORY_COPY,
                                     body.data(), body.size());
    soup_server_message_unpause(heldManifest);
    ASSERT_TRUE(runUntil([&] { return check->done(); }));
    // `dialog` searches the kept layers' children; nothing was added to them.
    EXPECT_FALSE(dialog());
}
