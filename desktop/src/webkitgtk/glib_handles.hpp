// Owning handles for GLib/GObject resources, so every reference and every
// signal connection is released on every path.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace bantrel::desktop {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};

// One strong reference to a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns ("transfer full").
template <class T>
GObjectPtr<T> adopt_object(T* object) {
    return GObjectPtr<T>(object);
}

// Takes a reference of our own, sinking a floating one ("transfer none" or a
// freshly created widget).
template <class T>
GObjectPtr<T> retain_object(T* object) {
    return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr);
}

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const {
        if (error) g_error_free(error);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// A signal handler that is disconnected when this handle goes away, as long
// as the instance still lives.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data)
        : instance_(G_OBJECT(instance)), id_(g_signal_connect(instance, signal, callback, data)) {
        g_object_add_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
    }
    SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.instance_) {
                instance_ = other.instance_;
                id_ = other.id_;
                g_object_remove_weak_pointer(instance_, reinterpret_cast<gpointer*>(&other.instance_));
                g_object_add_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
                other.instance_ = nullptr;
                other.id_ = 0;
            }
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { reset(); }

    void reset() {
        if (instance_) {
            g_signal_handler_disconnect(instance_, id_);
            g_object_remove_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
        }
        instance_ = nullptr;
        id_ = 0;
    }

private:
    GObject* instance_ = nullptr;
    gulong id_ = 0;
};

}  // namespace bantrel::desktop
