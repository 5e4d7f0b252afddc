// The model-layer routines the device set-up calls.
#pragma once

#include "model/devmode.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "model/records.h"
