#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class CuotasProvider : public ChangeNotifier {};

} // namespace quelvaris
