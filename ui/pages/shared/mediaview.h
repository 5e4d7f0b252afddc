// The media types the Setup page offers: the model's media in its order,
// less the special ones that the settings file does not ask to show.
#pragma once

#include "ui/common/context.h"

inline constexpr int VL_MEDIA_VIEW_MAX = 16;

// Rebuilds the context's media view from the model and the settings file.
void BuildMediaView(SheetContext* context);
// The view position of a media ID; -1 when the view does not show it.
int MediaViewPosition(const SheetContext* context, WORD mediaId);
