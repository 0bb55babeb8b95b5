#pragma once
// Ownership of GLib-family objects. Every call site says what it owns: `adopt` takes a reference
// handed over to us (transfer full), `retain` adds one of our own (transfer none), `sink` takes a
// floating reference.

#include <memory>
#include <utility>

#include <glib-object.h>

namespace quelvaris {

template <auto Free> struct FreeWith {
    template <class T> void operator()(T* p) const { Free(p); }
};

// A pointer freed by a C function, e.g. CPtr<WebKitUserScript, webkit_user_script_unref>.
template <class T, auto Free> using CPtr = std::unique_ptr<T, FreeWith<Free>>;

struct ObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : _p(other._p ? static_cast<T*>(g_object_ref(other._p)) : nullptr) {}
    Ref(Ref&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(_p, other._p);
        return *this;
    }
    ~Ref() {
        if (_p)
            g_object_unref(_p);
    }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }
    // Hands the reference over to a callee that takes it (transfer full).
    T* release() { return std::exchange(_p, nullptr); }

    template <class U> friend Ref<U> adopt(U* p);

private:
    explicit Ref(T* p) : _p(p) {}
    T* _p = nullptr;
};

template <class T> Ref<T> adopt(T* p) {
    return Ref<T>(p);
}
template <class T> Ref<T> retain(T* p) {
    return adopt(p ? static_cast<T*>(g_object_ref(p)) : p);
}
template <class T> Ref<T> sink(T* p) {
    return adopt(p ? static_cast<T*>(g_object_ref_sink(p)) : p);
}

using GCharPtr = CPtr<char, g_free>;
using GErrorPtr = CPtr<GError, g_error_free>;
using GBytesPtr = CPtr<GBytes, g_bytes_unref>;

} // namespace quelvaris
