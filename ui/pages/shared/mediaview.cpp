/*
 * Maps the model's media rows to the shorter list that the media combo shows. BuildMediaView reads
 * three switches from the settings file and stores the visible row indices in the context;
 * MediaViewPosition then searches them. The build has to come first, because without an index
 * array every lookup gives -1.
 */
#include "ui/pages/shared/mediaview.h"

#include "model/paperlookup.h"
#include "platform/profile/profile.h"
#include "ui/common/globals.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

std::u16string Text(const SheetContext* c, UINT id, const char16_t* fallback) {
  WCHAR buf[64] = {};
  if (c->strings && LoadLangString(c->strings, id, buf, 64) > 0) return buf;
  return fallback;
}

// The context's own array serves as storage until the view has a pointer; later rebuilds reuse
// that pointer.
DWORD* Indices(SheetContext* c) {
  return c->mediaView.indices ? c->mediaView.indices : c->mediaIndices;
}

}  // namespace

void BuildMediaView(SheetContext* c) {
  if (!c) return;
  const std::u16string file = vl::ui::OwnString(vl::ui::IDS_OWN_MEDIA_FILE);
  const std::u16string section = Text(c, IDS_MEDIA_SECTION, u"MediaTypeCustom");
  const UINT keys[3] = {IDS_MEDIA_KEY_CUSTOM, IDS_MEDIA_KEY_SPECIAL1, IDS_MEDIA_KEY_SPECIAL2};
  const char16_t* names[3] = {u"ShowCustomMediaType", u"ShowSpecial1", u"ShowSpecial2"};
  WORD visible = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const std::u16string key = Text(c, keys[bit], names[bit]);
    if (GetPrivateProfileIntW(section.c_str(), key.c_str(), 0, file.c_str()) != 0)
      visible |= WORD(1 << bit);
  }
  c->mediaView.visible = visible;
  c->mediaView.indices = Indices(c);
  const PRINFO* info = &c->printerInfo;
  int count = 0;
  c->mediaView.defaultPosition = 0;
  for (int i = 0; i < int(info->media.count) && count < VL_MEDIA_VIEW_MAX; ++i) {
    const WORD id = GetMediatypeID(info, i);
    // Media 18, 6 and 8 each need their own bit; a switch missing from the file reads as 0 and
    // hides its medium.
    if ((id == 18 && !(visible & 0x1)) || (id == 6 && !(visible & 0x2)) ||
        (id == 8 && !(visible & 0x4)))
      continue;
    // Recorded before count moves on. With rows 0, 1, 2 and row 1 hidden, the indices are {0, 2},
    // and default row 2 gets position 1. A hidden default leaves position 0.
    if (i == int(info->media.defaultIndex)) c->mediaView.defaultPosition = count;
    c->mediaView.indices[count++] = DWORD(i);
  }
  c->mediaView.count = count;
}

int MediaViewPosition(const SheetContext* c, WORD mediaId) {
  const int index = SearchMediatype(&c->printerInfo, SHORT(mediaId));
  if (index < 0 || !c->mediaView.indices) return -1;
  for (int k = 0; k < c->mediaView.count; ++k)
    if (int(c->mediaView.indices[k]) == index) return k;
  return -1;
}
