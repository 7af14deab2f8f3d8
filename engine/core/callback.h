// A move-only callable that keeps closures of up to `Inline` bytes inside itself, so storing
// one (a timer's closure: an object pointer and a member function pointer) allocates nothing.
// Larger closures go to the heap. Calling one never copies it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

namespace detail {
template <class T>
inline constexpr bool isStdFunction = false;
template <class S>
inline constexpr bool isStdFunction<std::function<S>> = true;
}  // namespace detail

template <class Signature, std::size_t Inline = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Inline>
class InlineFunction<R(Args...), Inline> {
  public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    // InlineFunction itself is excluded, so that a move reaches the move constructor instead of
    // wrapping one object in another. D is tested as an lvalue because the stored object is called
    // in place.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // A pointer or a std::function may be empty (and stays so); a function named directly
        // never is.
        using Given = std::remove_cvref_t<F>;
        // Only these kinds are compared with nullptr: a capturing lambda has no such comparison,
        // and the branch would not compile for it.
        if constexpr (std::is_pointer_v<Given> || std::is_member_pointer_v<Given> ||
                      detail::isStdFunction<Given>) {
            if (f == nullptr) return;
        }
        if constexpr (fitsInline<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
            ops_ = &kHeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Self-assignment must stop here: reset() would destroy the closure that takeFrom() is
        // about to move.
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Test for emptiness before calling, as ops_ is dereferenced unchecked. The call is const, yet
    // a closure may change its own captures, since buffer_ is mutable.
    R operator()(Args... args) const { return ops_->invoke(buffer_, std::forward<Args>(args)...); }

    void reset() {
        if (ops_) ops_->destroy(buffer_);
        ops_ = nullptr;
    }

  private:
    // One constant table per closure type and storage kind. The pointer to it stands for the
    // erased type and, when null, for an empty object.
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*moveTo)(void* from, void* to);  // move-constructs at `to`, destroys `from`
        void (*destroy)(void* storage);
    };

    template <class D>
    static constexpr bool fitsInline() {
        // Moving is noexcept, so a type whose move may throw goes to the heap, where only its
        // pointer moves. With the default Inline of 48, a 48-byte closure can stay in buffer_ and
        // a 56-byte one cannot.
        return sizeof(D) <= Inline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static constexpr Ops kInlineOps = {
        [](void* s, Args&&... args) -> R {
            if constexpr (std::is_void_v<R>) {
                std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...);
            } else {
                return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...);
            }
        },
        [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) { static_cast<D*>(s)->~D(); },
    };

    // Here buffer_ holds just a D*, so Inline must have room for a pointer.
    template <class D>
    static constexpr Ops kHeapOps = {
        [](void* s, Args&&... args) -> R {
            if constexpr (std::is_void_v<R>) {
                std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...);
            } else {
                return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...);
            }
        },
        [](void* from, void* to) { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* s) { delete *static_cast<D**>(s); },
    };

    // Expects this object to be empty: whatever it held would be overwritten without being
    // destroyed. Clearing other.ops_ keeps the source from destroying the moved closure a second
    // time.
    void takeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->moveTo(other.buffer_, buffer_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char buffer_[Inline];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
