#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace cairnworks::errors {

class ErrorValue;

// What every kind of error offers: a text, and optionally a cause it wraps.
class ErrorBase
{
public:
    virtual ~ErrorBase() = default;
    virtual std::string text() const = 0;
    virtual ErrorValue unwrap() const;
};

// The error value used throughout the program: either none (success) or a
// shared, immutable error of some kind. Cheap to copy.
class ErrorValue
{
public:
    ErrorValue() = default;
    ErrorValue(std::nullptr_t) { }

    template<class T>
    requires std::is_base_of_v<ErrorBase, T> ErrorValue(std::shared_ptr<const T> impl)
        : m_impl(std::move(impl))
    { }

    template<class T>
    requires std::is_base_of_v<ErrorBase, std::decay_t<T>> ErrorValue(T &&impl)
        : m_impl(std::make_shared<const std::decay_t<T>>(std::forward<T>(impl)))
    { }

    explicit operator bool() const { return m_impl != nullptr; }

    // The error's text; the empty text for none.
    std::string text() const { return m_impl ? m_impl->text() : std::string(); }

    // The wrapped cause; none when there is no cause or no error.
    ErrorValue unwrap() const;

    // The error as its concrete kind, or nullptr when it is of another kind.
    template<class T>
    const T *as() const
    {
        return dynamic_cast<const T *>(m_impl.get());
    }

    friend bool operator==(const ErrorValue &a, const ErrorValue &b)
    {
        return a.m_impl == b.m_impl;
    }

private:
    std::shared_ptr<const ErrorBase> m_impl;
};

inline ErrorValue ErrorBase::unwrap() const
{
    return {};
}

inline ErrorValue ErrorValue::unwrap() const
{
    return m_impl ? m_impl->unwrap() : ErrorValue();
}

// A plain error: a text and nothing else. Other packages may name a kind of
// their own of it, to tell where the text came from.
class PlainError : public ErrorBase
{
public:
    explicit PlainError(std::string text)
        : m_text(std::move(text))
    { }
    std::string text() const override { return m_text; }

private:
    std::string m_text;
};

// A plain error with the given text, or none when the text is empty.
inline ErrorValue New(std::string text)
{
    if (text.empty())
        return {};
    return PlainError(std::move(text));
}

// A plain error with the given text, also when the text is empty.
inline ErrorValue Plain(std::string text)
{
    return PlainError(std::move(text));
}

} // namespace cairnworks::errors
