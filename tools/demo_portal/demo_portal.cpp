// The demo portal: serves tools/demo_portal/site over HTTPS on loopback, answering for every name
// under the portal domain (portal.quelvaris.localhost, docs.quelvaris.localhost, ...).
//
//   demo_portal --cert CERT --key KEY --root SITE_DIR [--port 8443]
//
// Requests to the editor's host are served from SITE_DIR/docs; all others from SITE_DIR itself.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <libsoup/soup.h>

namespace {

// Set once from --root before the server starts, then read by every handler call.
std::filesystem::path root;

// Chosen by exact, case-sensitive extension; any other extension, or none, is sent as generic
// binary.
const char* contentType(const std::filesystem::path& file) {
    auto ext = file.extension().string();
    if (ext == ".html")
        return "text/html; charset=utf-8";
    if (ext == ".json")
        return "application/json";
    if (ext == ".pdf")
        return "application/pdf";
    if (ext == ".css")
        return "text/css";
    if (ext == ".js")
        return "text/javascript";
    if (ext == ".svg")
        return "image/svg+xml";
    return "application/octet-stream";
}

// The body is copied into the response, so the string may go out of scope after the call.
void answer(SoupServerMessage* msg, unsigned status, const std::string& type, const std::string& body) {
    soup_server_message_set_status(msg, status, nullptr);
    soup_server_message_set_response(msg, type.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
    GUri* uri = soup_server_message_get_uri(msg);
    // The host comes from the request URI; a missing host becomes empty and selects the main root.
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    // Any host starting with docs. is served from the docs subfolder.
    std::filesystem::path base = host.rfind("docs.", 0) == 0 ? root / "docs" : root;

    // The editor's page shows whether the sign-in cookie came with the request.
    if (host.rfind("docs.", 0) == 0 && std::string(path) == "/") {
        const char* cookies = soup_message_headers_get_one(
            soup_server_message_get_request_headers(msg), "Cookie");
        // Any Cookie header containing auth_token= counts as signed in, whatever its value.
        bool signedIn = cookies && std::string(cookies).find("auth_token=") != std::string::npos;
        std::ostringstream page;
        page << "<!doctype html><meta charset=utf-8><title>Editor</title>"
             << "<body style='font-family:sans-serif;padding:2em'><h1 id=estado>"
             << (signedIn ? "Sesión iniciada en el editor" : "Sin sesión en el editor")
             << "</h1></body>";
        answer(msg, 200, "text/html; charset=utf-8", page.str());
        return;
    }

    // relative_path drops the leading slash and lexically_normal folds dot segments, so /a/../../x
    // becomes ../x, which starts with .. and answers 404; the site root itself normalises to empty
    // and is refused too.
    std::filesystem::path relative = std::filesystem::path(path).relative_path().lexically_normal();
    if (relative.empty() || relative.string().rfind("..", 0) == 0) {
        answer(msg, 404, "text/plain", "not found");
        return;
    }
    auto file = base / relative;
    // A folder maps to its index.html, and an extensionless path that does not exist is read with
    // .html appended.
    if (std::filesystem::is_directory(file))
        file /= "index.html";
    // Pages are addressed without their extension, as the portal's are (/es/login).
    else if (!std::filesystem::exists(file) && file.extension().empty())
        file += ".html";
    std::ifstream in(file, std::ios::binary);
    // A file that still cannot be opened, including a folder without index.html, answers 404.
    if (!in) {
        answer(msg, 404, "text/plain", "not found");
        return;
    }
    std::ostringstream body;
    body << in.rdbuf();
    // Files named *.error.* answer with a server error and their body.
    unsigned status = file.filename().string().find(".error.") != std::string::npos ? 500 : 200;
    // Files under descargas/adjuntos are sent as attachments, as the portal sends its exports.
    if (relative.string().rfind("descargas/adjuntos/", 0) == 0)
        soup_message_headers_append(
            soup_server_message_get_response_headers(msg), "Content-Disposition",
            ("attachment; filename=\"" + file.filename().string() + "\"").c_str());
    // The content type follows the final file name after index.html or .html was added, so
    // extensionless pages are sent as HTML.
    answer(msg, status, contentType(file), body.str());
}

} // namespace

int main(int argc, char** argv) {
    std::string cert, key;
    int port = 8443;
    // Options are read in pairs; a last option without a value is ignored, and so is an unknown
    // option together with the argument after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--cert")
            cert = argv[i + 1];
        else if (opt == "--key")
            key = argv[i + 1];
        else if (opt == "--root")
            root = argv[i + 1];
        else if (opt == "--port")
            port = std::atoi(argv[i + 1]);
    }
    // The port may be left out, but cert, key and root may not; usage errors exit with 2 and
    // startup failures with 1.
    if (cert.empty() || key.empty() || root.empty()) {
        std::cerr << "usage: demo_portal --cert CERT --key KEY --root SITE_DIR [--port 8443]\n";
        return 2;
    }
    GError* error = nullptr;
    // On failure the GError holds the reason printed below.
    GTlsCertificate* tls = g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error);
    if (!tls) {
        std::cerr << "demo_portal: " << error->message << "\n";
        return 1;
    }
    SoupServer* server = soup_server_new("tls-certificate", tls, nullptr);
    // A null path registers the handler for every request path.
    soup_server_add_handler(server, nullptr, handle, nullptr, nullptr);
    // Listens with HTTPS on the loopback interface only, IPv4 only.
    if (!soup_server_listen_local(server, port,
                                  SoupServerListenOptions(SOUP_SERVER_LISTEN_HTTPS |
                                                          SOUP_SERVER_LISTEN_IPV4_ONLY),
                                  &error)) {
        std::cerr << "demo_portal: " << error->message << "\n";
        return 1;
    }
    std::cout << "demo portal on https://portal.quelvaris.localhost:" << port << "/es/login"
              << std::endl;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Blocks serving requests; nothing in the program quits this loop.
    g_main_loop_run(loop);
}
