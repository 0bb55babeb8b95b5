#pragma once
#include <string_view>

// The page scripts under screens/scripts/, embedded at build time; each constant is named after its
// file.
namespace quelvaris::scripts {
extern const std::string_view bridge;
extern const std::string_view bridge_aislado;
extern const std::string_view script_in_app;
extern const std::string_view script_impresion_in_app;
} // namespace quelvaris::scripts
