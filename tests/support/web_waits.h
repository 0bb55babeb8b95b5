#pragma once
// Waiting on a web view's loads: a test waits for the load an action starts, not for a time.

#include <chrono>
#include <functional>

#include <webkit/webkit.h>

#include "core/signal.h"

namespace quelvaris::testing {

// Follows a view's loads from its creation on. A view's first load starts on the main loop, so a
// watch made right after the view still sees it.
class LoadWatch {
public:
    explicit LoadWatch(WebKitWebView* view);

    // Waits until a load started since the watch began (or since the last wait) has finished and
    // nothing else loads; says whether it did.
    bool waitFinished(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Loads started since the watch began.
    int started() const { return _started; }

private:
    WebKitWebView* _view;
    int _started = 0;
    int _finished = 0; // the number of started loads when the last one finished
    int _waited = 0;   // the number of started loads when the last wait ended
    SignalConnection _loadChanged;
};

// Runs the action and waits for the load it starts to finish.
bool loadAfter(WebKitWebView* view, const std::function<void()>& action,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace quelvaris::testing
