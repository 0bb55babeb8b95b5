/*
 * Checks the download name helpers. nombreDescarga turns a suggested name and MIME type into one
 * plain file name, using the given fallback when needed, and nombreNumerado numbers duplicates.
 * tipoDescarga sorts a download into PDF, spreadsheet or other.
 */
#include <gtest/gtest.h>

#include <string>

#include <glib.h>

#include "readers/nombre_descarga.h"

using namespace quelvaris;

TEST(NombreDescarga, ServerAndPageNamesBecomePlainFileNames) {
    struct Caso {
        std::string sugerido;
        std::string mime;
        std::string nombre;
    };
    // Path separators of both kinds become '_', leading dots and spaces go, and control bytes
    // become spaces. Traced: "../../.config/autostart/x.desktop" becomes
    // ".._.._.config_autostart_x.desktop", then loses its leading dots. An empty result takes the
    // fallback, plus the extension of the MIME type when one is known.
    const Caso casos[] = {
        {"informe.xlsx", "", "informe.xlsx"},
        {"Informe marzo 2026.pdf", "application/pdf", "Informe marzo 2026.pdf"},
        {"../../.config/autostart/x.desktop", "", "_.._.config_autostart_x.desktop"},
        {"..\\..\\evil.exe", "", "_.._evil.exe"},
        {".bashrc", "", "bashrc"},
        {" ...  oculto.csv  ", "", "oculto.csv"},
        {"linea\nnueva\tfin\x7f.txt", "", "linea nueva fin .txt"},
        {"recibo\xe2\x80\xae"
         "fdp.exe",
         "", "recibofdp.exe"},
        {"caf\xe9.pdf", "", "caf\xef\xbf\xbd.pdf"},
        {"", "", "descarga"},
        {"...", "", "descarga"},
        {"\n\r ", "", "descarga"},
        {"", "text/csv", "descarga.csv"},
        {"export", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
         "export.xlsx"},
        {"export", "application/zip", "export"},
        {"recibo.pdf", "application/octet-stream", "recibo.pdf"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(nombreDescarga(caso.sugerido, caso.mime, "descarga"), caso.nombre)
            << caso.sugerido;
}

TEST(NombreDescarga, LongNamesAreCutAtACharacterAndKeepTheirExtension) {
    const std::string largo(300, 'a');
    auto nombre = nombreDescarga(largo + ".xlsx", "", "descarga");
    // The name is capped at 200 bytes with its extension kept, here 195 a's plus ".xlsx".
    EXPECT_EQ(nombre, std::string(195, 'a') + ".xlsx");

    // Two-byte letters: the cut never falls inside one.
    std::string enes;
    for (int i = 0; i < 150; ++i)
        enes += "\xc3\xb1";
    // 150 two-byte letters make 300 bytes, and the cut must land between letters while still
    // keeping ".pdf".
    nombre = nombreDescarga(enes + ".pdf", "", "descarga");
    EXPECT_LE(nombre.size(), 200u);
    EXPECT_TRUE(g_utf8_validate(nombre.data(), static_cast<gssize>(nombre.size()), nullptr));
    EXPECT_TRUE(nombre.ends_with("\xc3\xb1.pdf"));

    // An "extension" longer than any real one is part of the name.
    nombre = nombreDescarga("x." + largo, "", "descarga");
    // With no extension kept, "x." plus 300 a's is simply cut to the 200-byte cap.
    EXPECT_EQ(nombre.size(), 200u);
}

TEST(NombreDescarga, DuplicatesAreNumberedBeforeTheExtension) {
    EXPECT_EQ(nombreNumerado("informe.xlsx", 0), "informe.xlsx");
    EXPECT_EQ(nombreNumerado("informe.xlsx", 1), "informe (1).xlsx");
    EXPECT_EQ(nombreNumerado("informe.xlsx", 12), "informe (12).xlsx");
    EXPECT_EQ(nombreNumerado("informe", 2), "informe (2)");
    // The number goes before the last extension only, and 0 leaves the name unchanged.
    EXPECT_EQ(nombreNumerado("copia.tar.gz", 1), "copia.tar (1).gz");
}

TEST(NombreDescarga, KindComesFromTheExtensionThenTheMimeType) {
    struct Caso {
        std::string nombre;
        std::string mime;
        TipoDescarga tipo;
    };
    // The extension wins over the MIME type and is matched without regard to case. .csv and .ods
    // count as spreadsheets, and a name with no dot, or only a leading one, falls back to the MIME
    // type.
    const Caso casos[] = {
        {"recibo.pdf", "", TipoDescarga::pdf},
        {"RECIBO.PDF", "application/octet-stream", TipoDescarga::pdf},
        {"cuotas.xlsx", "", TipoDescarga::excel},
        {"cuotas.xls", "", TipoDescarga::excel},
        {"cuotas.ods", "", TipoDescarga::excel},
        {"cuotas.csv", "text/plain", TipoDescarga::excel},
        {"recibo.pdf", "text/csv", TipoDescarga::pdf},
        {"documento", "application/pdf", TipoDescarga::pdf},
        {"hoja", "application/vnd.ms-excel", TipoDescarga::excel},
        {"hoja", "application/vnd.oasis.opendocument.spreadsheet", TipoDescarga::excel},
        {"acta.docx", "", TipoDescarga::otro},
        {"pdf", "", TipoDescarga::otro},
        {".pdf", "", TipoDescarga::otro},
        {"archivo.zip", "application/zip", TipoDescarga::otro},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(tipoDescarga(caso.nombre, caso.mime), caso.tipo)
            << caso.nombre << " " << caso.mime;
}
