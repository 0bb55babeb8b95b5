#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

// Fees. It keeps no state of its own; making it brings the API client into being.
class CuotasProvider : public ChangeNotifier {
public:
    CuotasProvider();
};

} // namespace quelvaris
