#pragma once

#include "string_type.h"

namespace cairnworks::errors {

struct CodeTag;

// A machine-readable error code; the empty code means "no code".
class Code : public StringType<CodeTag>
{
public:
    using StringType::StringType;

    // Writes the code into a log entry under "error_code".
    void MarshalLogObject(ObjectEncoder &encoder) const;
};

} // namespace cairnworks::errors
