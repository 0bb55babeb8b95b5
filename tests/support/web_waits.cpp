#include "support/web_waits.h"

#include "support/main_loop.h"

namespace quelvaris::testing {

LoadWatch::LoadWatch(WebKitWebView* view) : _view(view) {
    _loadChanged = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
        view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent event) {
            if (event == WEBKIT_LOAD_STARTED)
                ++_started;
            else if (event == WEBKIT_LOAD_FINISHED)
                _finished = _started;
        });
}

bool LoadWatch::waitFinished(std::chrono::milliseconds timeout) {
    // A stopped load ends after the next one has started: only a quiet view counts as done.
    if (!runUntil(
            [&] {
                return _started > _waited && _finished == _started &&
                       !webkit_web_view_is_loading(_view);
            },
            timeout))
        return false;
    _waited = _started;
    return true;
}

bool loadAfter(WebKitWebView* view, const std::function<void()>& action,
               std::chrono::milliseconds timeout) {
    LoadWatch watch(view);
    action();
    return watch.waitFinished(timeout);
}

} // namespace quelvaris::testing
