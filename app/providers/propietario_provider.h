#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class PropietarioProvider : public ChangeNotifier {};

} // namespace quelvaris
