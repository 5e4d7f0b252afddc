#include "settings_cases.h"
