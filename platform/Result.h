#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace platform {

// Why something could not be done, in words the user can be shown.
struct Failure {
    QString reason;
};

// What an operation gives back: its value, or the reason it has none. "Could not tell"
// is always a failure, never an empty value: an empty list, a zero or an empty text in
// a successful result means exactly that.
//
//   platform::Result<Entries> search(...);      // the entries, or why not
//   platform::Result<> remove(...);             // done, or why not
//
//   if (auto found = store.search(filter); !found)
//       prompter.show(found.reason());
//   else
//       for (const auto& entry : *found) ...
//
// A function returns `platform::Failure{reason}` or a value; both convert.
template <typename T = void> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }

    // Only on failure.
    const QString& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

// Nothing to give back but whether it was done.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_reason(std::move(failure.reason)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const { return m_reason; }

private:
    bool m_failed = false;
    QString m_reason;
};

} // namespace platform
