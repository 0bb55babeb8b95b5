#pragma once
#include <string>
#include <string_view>

namespace quelvaris {

// What a downloaded file is, for the notices that tell about it.
enum class TipoDescarga { pdf, excel, otro };

// The name a server or a page gives a download, made a plain file name for the downloads folder:
// valid UTF-8 without path separators, control or direction-changing characters, leading dots or
// surrounding spaces, and short enough to leave room for a number and a temporary name. `siVacio`
// when nothing is left of it; a name without extension gets the one of its MIME type when that is
// a PDF or a spreadsheet.
std::string nombreDescarga(std::string_view sugerido, std::string_view mime,
                           std::string_view siVacio);

// The name's n-th candidate in a folder: the name itself, then "informe (1).xlsx", "informe
// (2).xlsx", and so on.
std::string nombreNumerado(std::string_view nombre, unsigned n);

// The kind of a file by its name's extension, or by its MIME type when the name says nothing.
TipoDescarga tipoDescarga(std::string_view nombre, std::string_view mime);

} // namespace quelvaris
