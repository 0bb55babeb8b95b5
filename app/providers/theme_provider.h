#pragma once
#include "core/change_notifier.h"

namespace quelvaris {

enum class ThemeMode { system, light, dark };

// Which theme the app shows; it always follows the system appearance.
class ThemeProvider : public ChangeNotifier {
public:
    ThemeMode themeMode() const { return _themeMode; }

private:
    ThemeMode _themeMode = ThemeMode::system;
};

} // namespace quelvaris
