/*
 * Answers one question about a printer per call. Each call first builds a settings record, then
 * uses its model name to load the localised names and find the model's record, and sets the
 * finisher bit in a copy of that before choosing the answer. The lists depend on all of these
 * steps, so the order matters. List queries return the number of entries and write them only when
 * given a buffer, so an application can ask for the count first and call again with enough memory.
 */
#include "ui/caps/devcaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/printerlookup.h"
#include "model/sysutil.h"
#include "platform/spool/props/driver_ui.h"
#include "platform/spool/spool.h"
#include "ui/caps/capslists.h"
#include "ui/common/globals.h"
#include "ui/devmode/devmodebuild.h"
#include "ui/devmode/stamp.h"
#include "ui/lang/lang.h"
#include "ui/printer/datitems.h"
#include "ui/printer/printerdata.h"

namespace {

using vl::ui::CapsBin;
using vl::ui::CapsPaper;

// The printer's settings as an application would get them: the model's
// defaults, the caller's record or else the stored one when it is current,
// and the installed options. Nothing is written to the printer.
bool BuildQueryDevMode(HANDLE printer, const WCHAR* deviceName, const DEVMODEW* callers,
                       VLDEVMODE* dm) {
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!info) return false;
  WORD stamp[4] = {};
  vl::ui::CurrentStamp(info->pDriverName, stamp);
  // A stored record that does not match the current stamp is ignored, and the defaults then stand
  // alone.
  const bool storedCurrent = vl::ui::IsCurrentRecord(info->pDevMode, stamp);
  std::memset(dm, 0, sizeof *dm);
  if (!SetDefaultVLDEVMODE(dm, deviceName, printer)) {
    MyFreePrinterInfo(info);
    return false;
  }
  vl::ui::WriteStamp(dm, stamp);
  // A query leaves the caller's record as it was.
  if (callers)
    vl::ui::MergeCopy(dm, callers);
  else if (storedCurrent)
    MergeEnvironment(dm, info->pDevMode);
  // The stored record belongs to this block, so it can be freed only after the merge above.
  MyFreePrinterInfo(info);
  // Read last, so that the options read from the printer are applied after whatever the merged
  // record brought in.
  ReadRegDevOption(printer, dm);
  return true;
}

// The localised paper, source and paper-type names into the model table.
void LoadLocalisedNames(const WCHAR* model) {
  const std::u16string dir = vl::ui::ModuleDirectory();
  const std::u16string configured = vl::ui::DatFileItem(vl::ui::DAT_STRING_RES_DLL, model, u"");
  // If no string DLL loads, the query still goes on, with the names the model table already has.
  HMODULE strings = LoadResourceDllOrDefault(dir.c_str(), configured.c_str(), u"VARNS%s.DLL");
  if (!strings) return;
  LoadPaperInfoName(strings);
  LoadPaperSourceName(strings);
  LoadPaperTypeName(strings);
  FreeResourceDll(strings);
}

// Write gets the start of the buffer and the index, and works out the entry's offset itself. The
// buffer's size is not passed in, so the caller must have provided room for every entry.
template <typename Entry, typename Write>
DWORD WriteEntries(const std::vector<Entry>& entries, void* out, Write write) {
  if (out)
    for (size_t i = 0; i < entries.size(); ++i) write(static_cast<BYTE*>(out), i, entries[i]);
  return DWORD(entries.size());
}

// Clears the whole slot and copies at most chars - 1 characters, so the name always ends in a NUL.
// A 5-character name in a 24-character slot takes 10 bytes, and the other 38 stay zero.
void PutName(BYTE* slot, const std::u16string& name, size_t chars) {
  std::memset(slot, 0, chars * sizeof(WCHAR));
  std::memcpy(slot, name.data(), std::min(name.size(), chars - 1) * sizeof(WCHAR));
}

}  // namespace

// Returns 0 when the settings or the model cannot be had, which a caller cannot tell from an empty
// list.
DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                            DEVMODEW* pDevMode) {
  const WORD version = GetWindowsVersion();
  // The major version is in the low byte and the minor in the high one: 0x5F03 is 3.95, which
  // counts as an EMF system, and 0x0A04 is 4.10.
  const int major = version & 0xFF, minor = version >> 8;
  const bool emfSystem = major >= 4 || (major == 3 && minor >= 95);

  VLDEVMODE local;
  if (!BuildQueryDevMode(hPrinter, pDeviceName, pDevMode, &local)) return 0;

  LoadLocalisedNames(local.ex.modelName);
  const PRINFO* shared = GetPrinterInfo(local.ex.modelName);
  if (!shared) return 0;
  // A private copy: the finisher bit must not change the model table that
  // other sheets and calls of the process share.
  PRINFO info = *shared;
  // The bit is set or cleared outright, so the value copied from the table has no influence on the
  // lists.
  if (local.ex.installedOptions & VLOPT_FINISHER)
    info.wFinisherType |= VL_FINISHER_INSTALLED;
  else
    info.wFinisherType &= WORD(~VL_FINISHER_INSTALLED);

  switch (iDevCap) {
    case DC_FIELDS:
      return local.dm.dmFields;
    case DC_PAPERS:
      return WriteEntries(
          vl::ui::ListCapsPapers(&info, &local), pvOutput,
          [](BYTE* o, size_t i, const CapsPaper& p) { std::memcpy(o + 2 * i, &p.id, 2); });
    case DC_PAPERSIZE:
      // Each entry is a POINT of two 32-bit values, width first, so entry 3 starts at byte 24.
      return WriteEntries(vl::ui::ListCapsPapers(&info, &local), pvOutput,
                          [](BYTE* o, size_t i, const CapsPaper& p) {
                            std::memcpy(o + 8 * i, &p.width, 4);
                            std::memcpy(o + 8 * i + 4, &p.length, 4);
                          });
    case DC_PAPERNAMES:
      return WriteEntries(
          vl::ui::ListCapsPapers(&info, &local), pvOutput,
          [](BYTE* o, size_t i, const CapsPaper& p) { PutName(o + 128 * i, p.name, 64); });
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      const FREESIZEINFO* f = GetFreePaperInfo(&info);
      if (!f) return 0;
      // Width goes in the low word and length in the high word: 2100 by 2970 becomes 0x0B9A0834.
      return iDevCap == DC_MINEXTENT ? MAKELONG(WORD(f->minWidth), WORD(f->minLength))
                                     : MAKELONG(WORD(f->maxWidth), WORD(f->maxLength));
    }
    case DC_BINS:
      return WriteEntries(
          vl::ui::ListCapsBins(&info, &local), pvOutput,
          [](BYTE* o, size_t i, const CapsBin& b) { std::memcpy(o + 2 * i, &b.id, 2); });
    // Slots are 24 characters of 2 bytes, hence the step of 48; paper names use 64 characters and
    // 128 bytes.
    case DC_BINNAMES:
      return WriteEntries(
          vl::ui::ListCapsBins(&info, &local), pvOutput,
          [](BYTE* o, size_t i, const CapsBin& b) { PutName(o + 48 * i, b.name, 24); });
    case DC_DUPLEX:
      return (local.ex.installedOptions & VLOPT_DUPLEX) ? 1 : 0;
    case DC_SIZE:
      return local.dm.dmSize;
    case DC_EXTRA:
      return local.dm.dmDriverExtra;
    case DC_VERSION:
      return local.dm.dmSpecVersion;
    case DC_DRIVER:
      return local.dm.dmDriverVersion;
    case DC_FILEDEPENDENCIES:
      // The count is 0, but a buffer still gets an empty string, so a caller that reads it finds a
      // terminator.
      if (pvOutput) std::memset(pvOutput, 0, sizeof(WCHAR));
      return 0;
    case DC_TRUETYPE:
      // A set of the Windows DCTT bits: 1 is TrueType as bitmaps only, and 15 adds download,
      // device font substitution and outline download.
      return (info.flags & PI_RESIDENTFONT) ? 15 : 1;
    case DC_ORIENTATION:
      // The angle by which portrait is turned to give landscape, as Windows defines this answer.
      return local.ex.LandDirect ? 90 : 270;
    case DC_COPIES:
      return 999;
    case DC_EMF_COMPLIANT:
      return emfSystem ? 1 : DWORD(-1);
    case DC_COLLATE:
      return major == 4 ? DWORD(-1) : 1;
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM:
      return info.wPPM;
    case DC_PRINTRATEUNIT:
      return PRINTRATEUNIT_PPM;
    case DC_STAPLE:
      // The answer is the option's own bit, so callers should test for nonzero rather than for 1.
      return local.ex.installedOptions & VLOPT_FINISHER;
    case DC_COLORDEVICE:
      return 1;
    case DC_NUP:
      return 0;
    default:
      return DWORD(-1);
  }
}
