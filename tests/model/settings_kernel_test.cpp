// The rendering driver's copy of the settings routines on mapped caches.
#include "settings_cases.h"
