#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class ComunidadProvider : public ChangeNotifier {};

} // namespace quelvaris
