#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class AuthProvider : public ChangeNotifier {};

} // namespace quelvaris
