#pragma once

#include "structlog.h"

namespace impl::structlog {

// One compact JSON object per entry, followed by "\n": the entry's fields
// plus "time" (local RFC 3339 to the second), "msg" and "level", all keys in
// ascending byte order, "<" ">" "&" escaped inside strings. An error value is
// written as its text, a list of texts as an array (an empty one as null).
// A field that bears the name of one of the three fixed keys is kept under
// "fields.<name>". Fails, writing nothing, on a number JSON cannot hold (NaN,
// infinities).
class JSONFormatter : public Formatter
{
public:
    std::pair<std::string, ErrorValue> Format(const Entry &entry) const override;
};

} // namespace impl::structlog
