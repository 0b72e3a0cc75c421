#pragma once

#include <compare>
#include <string>

namespace cairnworks::errors {

// A distinct string type: Code, Op and Severity are texts that E tells apart
// by their type.
template<class Tag>
class StringType
{
public:
    StringType() = default;
    StringType(std::string value)
        : m_value(std::move(value))
    { }
    StringType(const char *value)
        : m_value(value)
    { }

    const std::string &String() const { return m_value; }
    bool empty() const { return m_value.empty(); }

    friend bool operator==(const StringType &, const StringType &) = default;
    friend auto operator<=>(const StringType &, const StringType &) = default;

private:
    std::string m_value;
};

// Where MarshalLogObject writes its field; implemented by the logger's field set.
class ObjectEncoder
{
public:
    virtual ~ObjectEncoder() = default;
    virtual void AddString(const std::string &key, const std::string &value) = 0;
};

} // namespace cairnworks::errors
