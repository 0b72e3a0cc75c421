/*
 * Hands the severity's text to a log encoder, even when empty.
 */
#include "severity.h"

namespace cairnworks::errors {

void Severity::MarshalLogObject(ObjectEncoder &encoder) const
{
    encoder.AddString("error_severity", String());
}

} // namespace cairnworks::errors
