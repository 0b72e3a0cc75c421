#pragma once

#include "string_type.h"

namespace cairnworks::errors {

struct SeverityTag;

// How bad a failure is; no values are predefined.
class Severity : public StringType<SeverityTag>
{
public:
    using StringType::StringType;

    // Writes the severity into a log entry under "error_severity".
    void MarshalLogObject(ObjectEncoder &encoder) const;
};

} // namespace cairnworks::errors
