/*
 * Collects small writes in the PDEV's buffer and passes them to the spooler in full blocks, or
 * earlier on a flush. A failed spooler write is also recorded in fState, where it outlasts the
 * call. WriteDirect does not look at the buffer, so bytes still waiting there must be flushed
 * first if they are to come out ahead.
 */
#include "render/stream/output.h"

#include <cstring>

#include "platform/eng/eng.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

void ResetBuffer(PDEV* pdev) {
  pdev->out.pOutPos = pdev->out.pOutBuf;
  pdev->out.cbOut = 0;
}

// The trace watch for the bytes "PE" in written data.
void WatchForHit(const BYTE* data, ULONG count) {
  if (!(Debug & DEBUG_ROUTINE)) return;
  for (ULONG i = 0; i + 1 < count; ++i)
    if (data[i] == 'P' && data[i + 1] == 'E') {
      DbgPrint("HIT!!");
      return;
    }
}

}  // namespace

BOOL WriteDirect(PDEV* pdev, const void* data, ULONG count) {
  DWORD written = 0;
  if (!EngWritePrinter(pdev->hPrinter, const_cast<void*>(data), count, &written) ||
      written != count) {
    pdev->fState |= PDEV_WRITE_FAILED;
    return FALSE;
  }
  return TRUE;
}

BOOL WriteBuffer(PDEV* pdev, const void* data, ULONG count, ULONG* pWritten) {
  if (count == 0) {
    if (pWritten) *pWritten = 0;
    return TRUE;
  }
  if (!pdev || !data || !pWritten || !pdev->out.pOutBuf) return FALSE;
  *pWritten = 0;
  WatchForHit(static_cast<const BYTE*>(data), count);
  const BYTE* src = static_cast<const BYTE*>(data);
  ULONG left = count;
  // With 4000 bytes held, 200 more go in as 96, which fills and sends the buffer, and then 104.
  // Sending as soon as it is full keeps room above zero on each pass.
  while (left) {
    ULONG room = OUTPUT_BUFFER_SIZE - pdev->out.cbOut;
    ULONG take = left < room ? left : room;
    std::memcpy(pdev->out.pOutBuf + pdev->out.cbOut, src, take);
    pdev->out.cbOut += take;
    pdev->out.pOutPos = pdev->out.pOutBuf + pdev->out.cbOut;
    src += take;
    left -= take;
    if (pdev->out.cbOut == OUTPUT_BUFFER_SIZE) {
      BOOL ok = WriteDirect(pdev, pdev->out.pOutBuf, OUTPUT_BUFFER_SIZE);
      // Emptied even when the write failed, so a later flush does not send the same bytes again.
      ResetBuffer(pdev);
      if (!ok) return FALSE;
    }
  }
  *pWritten = count;
  return TRUE;
}

BOOL FlushBuffer(PDEV* pdev) {
  if (!pdev) return FALSE;
  if (!pdev->out.pOutBuf || pdev->out.cbOut == 0) return TRUE;
  BOOL ok = WriteDirect(pdev, pdev->out.pOutBuf, pdev->out.cbOut);
  ResetBuffer(pdev);
  return ok;
}
