#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

class FinancialProvider : public ChangeNotifier {};

} // namespace quelvaris
