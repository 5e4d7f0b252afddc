// The warning at the start of a print job when this machine is short of
// spool disk space or memory for the kind of document being printed.
#pragma once

#include "model/devmode.h"

// Tells the user, in a message box, what is short for the DEVMODE's
// document contents and thresholds; nothing when all is well.
void CheckSpoolEnvironment(const VLDEVMODE* dm);
