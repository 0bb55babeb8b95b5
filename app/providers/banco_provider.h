#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class BancoProvider : public ChangeNotifier {};

} // namespace quelvaris
