// A callable of one signature, as the accessors of published properties and
// the binders of published handlers are held (see TypInfo.h).
//
// Published properties hold callables of a few shared types (one per value
// type and accessor shape). Held in a std::function, each such type would
// cost the compiler a manager, an invoker and their helpers in every module
// that publishes a class, a large part of the libraries' compile time. A callable
// that is small and trivially copyable (a member pointer, a lambda capturing
// only such things) is kept here in place and costs one call thunk; any other
// callable lives on the heap behind a manager, so every callable still works.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <typename Signature>
class TPropAccessor;

template <typename R, typename... A>
class TPropAccessor<R(A...)> {
  template <typename F>
  static constexpr bool kCallable =
      !std::is_same_v<std::remove_cvref_t<F>, TPropAccessor> && !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
      std::is_invocable_r_v<R, const std::decay_t<F>&, A...>;

 public:
  TPropAccessor() noexcept = default;
  TPropAccessor(std::nullptr_t) noexcept {}
  template <typename F>
    requires kCallable<F>
  TPropAccessor(F&& f) {  // implicit, as a std::function is made from a callable
    Assign<std::decay_t<F>>(std::forward<F>(f));
  }
  TPropAccessor(const TPropAccessor& other) { CopyFrom(other); }
  TPropAccessor(TPropAccessor&& other) noexcept { Take(other); }
  ~TPropAccessor() { Reset(); }

  TPropAccessor& operator=(const TPropAccessor& other) {
    if (this != &other) {
      TPropAccessor copy(other);
      Reset();
      Take(copy);
    }
    return *this;
  }
  TPropAccessor& operator=(TPropAccessor&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  TPropAccessor& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <typename F>
    requires kCallable<F>
  TPropAccessor& operator=(F&& f) {
    TPropAccessor made(std::forward<F>(f));
    Reset();
    Take(made);
    return *this;
  }

  // Holds f, a callable whose call answers R itself. One that fits in place
  // costs one thunk and nothing else (the accessor types of the published
  // tables, one per value type and shape, are made this way in every unit);
  // any other is held as by assignment.
  template <typename F>
  void Emplace(F f) {
    if constexpr (kInline<F>) {
      Reset();
      ::new (static_cast<void*>(storage_.bytes)) F(f);
      invoke_ = &InvokeInPlace<F>;
    } else {
      *this = std::move(f);
    }
  }

  explicit operator bool() const noexcept { return invoke_ != nullptr; }

  // Calling an empty accessor throws std::bad_function_call.
  R operator()(A... args) const {
    if (!invoke_) throw std::bad_function_call();
    return invoke_(storage_, std::forward<A>(args)...);
  }

 private:
  // Room for two member function pointers (a getter and a setter).
  static constexpr std::size_t kInlineSize = 4 * sizeof(void*);
  union Storage {
    alignas(std::max_align_t) unsigned char bytes[kInlineSize];
    // Owned: a callable kept on the heap is freed through manage_, the only
    // way to delete it without its type.
    void* heap;
  };
  using Invoker = R (*)(const Storage&, A...);
  // Answers a new copy of the heap-held callable (copy true), or deletes it.
  using Manager = void* (*)(const Storage& held, bool copy);

  template <typename F>
  static constexpr bool kInline = sizeof(F) <= kInlineSize && alignof(F) <= alignof(Storage) &&
                                  std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;

  template <typename F>
  static R Call(const F& f, A&&... args) {
    // A direct call: std::invoke would add its own helpers for every type.
    if constexpr (std::is_member_pointer_v<F>)
      return static_cast<R>(std::invoke(f, std::forward<A>(args)...));
    else if constexpr (std::is_void_v<R>)
      f(std::forward<A>(args)...);
    else
      return f(std::forward<A>(args)...);
  }
  template <typename F>
  static R InvokeInline(const Storage& s, A... args) {
    return Call(*std::launder(reinterpret_cast<const F*>(s.bytes)), std::forward<A>(args)...);
  }
  template <typename F>
  static R InvokeInPlace(const Storage& s, A... args) {
    return (*std::launder(reinterpret_cast<const F*>(s.bytes)))(std::forward<A>(args)...);
  }
  template <typename F>
  static R InvokeHeap(const Storage& s, A... args) {
    return Call(*static_cast<const F*>(s.heap), std::forward<A>(args)...);
  }
  template <typename F>
  static void* Manage(const Storage& held, bool copy) {
    const F* f = static_cast<const F*>(held.heap);
    if (copy) return new F(*f);
    delete f;
    return nullptr;
  }

  template <typename F, typename G>
  void Assign(G&& f) {
    if constexpr (kInline<F>) {
      ::new (static_cast<void*>(storage_.bytes)) F(std::forward<G>(f));
      invoke_ = &InvokeInline<F>;
    } else {
      storage_.heap = new F(std::forward<G>(f));
      invoke_ = &InvokeHeap<F>;
      manage_ = &Manage<F>;
    }
  }
  void CopyFrom(const TPropAccessor& other) {
    if (other.manage_)
      storage_.heap = other.manage_(other.storage_, true);
    else
      storage_ = other.storage_;
    invoke_ = other.invoke_;
    manage_ = other.manage_;
  }
  // Takes other's callable and leaves other empty.
  void Take(TPropAccessor& other) noexcept {
    storage_ = other.storage_;
    invoke_ = other.invoke_;
    manage_ = other.manage_;
    other.invoke_ = nullptr;
    other.manage_ = nullptr;
  }
  void Reset() noexcept {
    if (manage_) manage_(storage_, false);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

  Storage storage_{};
  Invoker invoke_ = nullptr;
  Manager manage_ = nullptr;
};
