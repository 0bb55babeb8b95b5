#pragma once
#include <string>

#include "core/task.h"

namespace quelvaris {

// Turns the editor's sign-in address into the editor's "auth_token" cookie in the web session and
// the address to open once signed in, so the token never becomes the address of a loaded page. Any
// other address, and every failure, gives the address unchanged.
Task<std::string> _preAutenticarEditor(std::string url);

} // namespace quelvaris
