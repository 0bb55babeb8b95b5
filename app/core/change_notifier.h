#pragma once
#include <sigc++/sigc++.h>

namespace quelvaris {

// The base of every provider: state that tells its listeners when it changes. A listener bound to a
// sigc::trackable (every widget is one) is dropped when that object goes.
class ChangeNotifier {
public:
    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    virtual ~ChangeNotifier() = default;

    // Disconnecting the returned connection removes the listener.
    sigc::connection addListener(sigc::slot<void()> listener) {
        return _listeners.connect(std::move(listener));
    }
    bool hasListeners() const { return !_listeners.empty(); }

protected:
    void notifyListeners() { _listeners.emit(); }

private:
    sigc::signal<void()> _listeners;
};

} // namespace quelvaris
