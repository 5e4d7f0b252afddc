// The wall clock, with a fixed time for output that must come out the same
// on every run.
#pragma once

#include "platform/win/types.h"

// The local time now; when SOURCE_DATE_EPOCH holds seconds since 1970 (the
// reproducible-output convention), that moment in UTC instead, whatever the
// time zone.
extern "C" void GetLocalTime(SYSTEMTIME* time);
