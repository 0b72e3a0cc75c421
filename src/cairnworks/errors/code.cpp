/*
 * Hands the code's text to a log encoder, even when empty.
 */
#include "code.h"

namespace cairnworks::errors {

void Code::MarshalLogObject(ObjectEncoder &encoder) const
{
    encoder.AddString("error_code", String());
}

} // namespace cairnworks::errors
