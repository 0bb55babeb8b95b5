#pragma once
// The root's registry of providers by type. A provider is declared with a factory, made on its
// first lookup, and released with the scope, in reverse order of declaration.

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include <sigc++/sigc++.h>

#include "core/change_notifier.h"

namespace quelvaris {

class ProviderScope {
public:
    ProviderScope() = default;
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;
    ~ProviderScope() {
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
            it->instance.reset();
    }

    // The factory gives a new provider for the scope to own, or shares an instance owned elsewhere.
    template <class T> void declare(std::function<std::shared_ptr<T>()> factory) {
        if (find(typeid(T)))
            throw std::logic_error("provider declared twice");
        _entries.push_back({typeid(T), [f = std::move(factory)] { return f(); }, nullptr});
    }

    // Plain read: makes the provider if needed, subscribes nothing.
    template <class T> T& read() { return static_cast<T&>(*instance(typeid(T))); }

    // Listening lookup: `onChange` runs on each change for as long as `owner` lives.
    template <class T> T& watch(sigc::trackable& owner, std::function<void()> onChange) {
        T& provider = read<T>();
        provider.addListener(sigc::track_obj(std::move(onChange), owner));
        return provider;
    }

    template <class T> bool created() const {
        auto* e = find(typeid(T));
        return e && e->instance;
    }

private:
    struct Entry {
        std::type_index type;
        std::function<std::shared_ptr<ChangeNotifier>()> factory;
        std::shared_ptr<ChangeNotifier> instance;
    };

    const Entry* find(std::type_index type) const {
        for (auto& e : _entries)
            if (e.type == type)
                return &e;
        return nullptr;
    }

    ChangeNotifier* instance(std::type_index type) {
        auto* e = const_cast<Entry*>(find(type));
        if (!e)
            throw std::logic_error("provider not declared");
        if (!e->instance)
            e->instance = e->factory();
        return e->instance.get();
    }

    std::vector<Entry> _entries;
};

} // namespace quelvaris
