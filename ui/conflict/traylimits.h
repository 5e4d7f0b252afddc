// The size limits of the trays that take only some paper sizes, and the
// size test of custom and user-defined papers against them.
#pragma once

#include "model/devmode.h"
#include "model/records.h"

// Width and length in 0.1 mm, both limits inclusive; TRUE for a model or
// source without limits.
BOOL CheckTraySizeLimits(WORD modelId, SHORT sourceId, int width, int length);

// TRUE when the paper's size fits the source: custom papers (256, 263, 264)
// by the DEVMODE's custom size, user-defined papers by their own size, and
// both also by the output size while fit-to-page is on; other papers always.
BOOL CheckCustomPaperSize(const PRINFO* info, const VLDEVMODE* dm, SHORT paperId, SHORT sourceId);
