#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class EdificioProvider : public ChangeNotifier {};

} // namespace quelvaris
