// Jobs: documents spooled through a printer handle into their files, page
// counts, cancelling, and the jobs' states and files for this process.
#include "platform/spool/jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/files.h"
#include "platform/spool/packer.h"
#include "platform/spool/spool.h"
#include "platform/spool/spool_state.h"
#include "platform/spool/store.h"
#include "platform/win/clock.h"
#include "platform/win/wstr.h"

using spool::Handle;
using spool::HandleOf;
using spool::Job;
using spool::Packer;
using spool::PrinterOf;
using spool::ProcessState;
using spool::Sized;
using spool::State;
using spool::Text;

namespace {

// A job without a path has nothing to remove. The result of unlink is ignored, so a file that is
// already gone does no harm.
void removeOutput(const Job& j) {
  if (!j.outPath.empty()) ::unlink(j.outPath.c_str());
}

// A process remembers its jobs still spooling and the last of those that
// ended, as a spooler forgets the jobs it has printed; a process that prints
// job after job does not grow by each.
constexpr size_t kEndedJobsKept = 256;

}  // namespace

namespace spool {

// Resets the handle to its state before StartDocPrinterW, so it can start another document. The
// job's record outlives the handle's use of it, which lets GetJobW and JobStatus still answer for
// a finished job.
void CloseJob(Handle* h, DWORD status) {
  if (h->fd >= 0) ::close(h->fd);
  h->fd = -1;
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(h->jobId);
  if (it != s.jobs.end()) {
    // A cancel through SetJobW may have come while the document was open, so the deleted flag wins
    // over the caller's status. The assignment replaces all flags, which also drops spooling and
    // paused.
    bool cancelled = it->second.status & JOB_STATUS_DELETED;
    it->second.status = cancelled ? JOB_STATUS_DELETED : status;
    if (it->second.status & JOB_STATUS_DELETED) removeOutput(it->second);
    // The serial ties the queue entry to this very ending of the job. With 256 ended jobs kept,
    // the 257th ending takes the first entry off the queue, and its job is erased only if the
    // serial still matches.
    it->second.endSerial = ++s.endSerials;
    s.ended.push_back({h->jobId, it->second.endSerial});
    if (s.ended.size() > kEndedJobsKept) {
      // Unless the ID went to a newer job meanwhile (another machine root).
      auto oldest = s.jobs.find(s.ended.front().first);
      if (oldest != s.jobs.end() && oldest->second.endSerial == s.ended.front().second)
        s.jobs.erase(oldest);
      s.ended.pop_front();
    }
  }
  h->jobId = 0;
  h->pageOpen = false;
}

// A job cancelled through SetJobW is no longer counted, even while its handle is still open,
// because the cancel replaces the spooling flag.
DWORD OpenJobs(const std::u16string& printer) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  DWORD n = 0;
  for (const auto& [id, j] : s.jobs)
    if (j.status & JOB_STATUS_SPOOLING && wstr::EqualI(j.printer, printer)) ++n;
  return n;
}

}  // namespace spool

namespace {

// The handle of a printer with a document started, or NULL with the error set.
Handle* jobHandleOf(HANDLE printer) {
  Handle* h = HandleOf(printer);
  if (h && !h->jobId) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  return h;
}

}  // namespace

// Checks the handle first, then takes an ID, picks the output file and opens it. The job is
// recorded and tied to the handle only after the open succeeds, so a failure leaves no job behind,
// though its ID is used up.
DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
  Handle* h = nullptr;
  auto p = PrinterOf(printer, &h);
  if (!p) return 0;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  // A handle carries one document at a time; the current one must be ended or aborted first.
  if (h->jobId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* di = reinterpret_cast<DOC_INFO_1W*>(docInfo);
  DWORD id;
  {
    // The block releases the store lock as soon as the ID is drawn, before the state lock is taken
    // or the file is opened.
    spool::StoreLock lock;
    id = spool::NextJobId();
  }
  std::string out;
  // The caller's own output file comes first, then the path set for the printer with SetJobOutput,
  // and last a spool file named after the job.
  if (di && di->pOutputFile && *di->pOutputFile) {
    out = files::HostPath(di->pOutputFile);
  } else {
    State& s = ProcessState();
    std::lock_guard g(s.lock);
    auto it = s.outputs.find(wstr::Upper(p->name));
    if (it != s.outputs.end()) out = it->second;
  }
  if (out.empty()) {
    char name[32];
    // The ID is padded to five digits: job 42 spools to \00042.SPL in the PRINTERS folder.
    std::snprintf(name, sizeof name, "\\%05u.SPL", unsigned(id));
    out = files::HostPath(u"C:\\WINDOWS\\system32\\spool\\PRINTERS" + wstr::FromUtf8(name));
  }
  // An existing file at this path is emptied, so a job starts from zero bytes even where a fixed
  // output path is used again.
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return 0;
  }
  Job j;
  j.printer = p->name;
  j.document = di ? Text(di->pDocName) : u"";
  j.datatype = di && di->pDatatype ? Text(di->pDatatype) : p->datatype;
  j.outPath = out;
  GetLocalTime(&j.submitted);
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  s.jobs[id] = j;
  h->jobId = id;
  h->fd = fd;
  return id;
}

BOOL StartPagePrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  h->pageOpen = true;
  return TRUE;
}

// The page count rises here and not in StartPagePrinter, so a page that was begun but never ended
// is not counted.
BOOL EndPagePrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  h->pageOpen = false;
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  ++s.jobs[h->jobId].pages;
  return TRUE;
}

// Reports through written how many bytes reached the file, also when the write falls short.
BOOL WritePrinter(HANDLE printer, LPVOID buffer, DWORD cbBuf, LPDWORD written) {
  if (written) *written = 0;
  Handle* h = HandleOf(printer);
  if (!h) return FALSE;
  if (!h->jobId || h->fd < 0) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return FALSE;
  }
  {
    // The state lock covers only the check, not the write, so slow output does not hold up other
    // jobs. Bytes written after a cancel that slips in between go away with the file when CloseJob
    // runs.
    State& s = ProcessState();
    std::lock_guard g(s.lock);
    if (s.jobs[h->jobId].status & JOB_STATUS_DELETED) {
      SetLastError(ERROR_PRINT_CANCELLED);
      return FALSE;
    }
  }
  // A null buffer is accepted with a length of zero, which writes nothing.
  if (!buffer && cbBuf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD done = DWORD(files::WriteAllBytes(h->fd, buffer, cbBuf));
  if (done < cbBuf) {
    // A short write may leave no errno, and the general write fault then stands in for it.
    SetLastError(errno ? files::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
    if (written) *written = done;
    return FALSE;
  }
  if (written) *written = done;
  return TRUE;
}

// Succeeds for a cancelled job too: CloseJob keeps it deleted instead of marking it printed.
BOOL EndDocPrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  CloseJob(h, JOB_STATUS_PRINTED);
  return TRUE;
}

// The deleted status makes CloseJob unlink the output, including a file the caller named in
// pOutputFile.
BOOL AbortPrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  CloseJob(h, JOB_STATUS_DELETED);
  return TRUE;
}

BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD cbBuf,
             LPDWORD cbNeeded) {
  if (cbNeeded) *cbNeeded = 0;
  if (!HandleOf(printer)) return FALSE;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // The job is copied under the lock and packed after its release. Both passes of fill then see
  // the same strings and status, even if the job changes or is forgotten meanwhile.
  Job j;
  {
    State& s = ProcessState();
    std::lock_guard g(s.lock);
    auto it = s.jobs.find(jobId);
    if (it == s.jobs.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    j = it->second;
  }
  std::u16string machine = u"LOCALHOST";
  char host[256];
  if (::gethostname(host, sizeof host) == 0) machine = wstr::Upper(wstr::FromUtf8(host));
  auto fill = [&](LPBYTE base) {
    Packer pk(base, sizeof(JOB_INFO_1W));
    JOB_INFO_1W r{};
    r.JobId = jobId;
    r.pPrinterName = pk.str(j.printer);
    r.pMachineName = pk.str(u"\\\\" + machine);
    r.pUserName = pk.str(files::UserName());
    r.pDocument = pk.str(j.document);
    r.pDatatype = pk.str(j.datatype);
    r.Status = j.status;
    r.Priority = 1;
    r.Position = 1;
    r.TotalPages = j.pages;
    r.Submitted = j.submitted;
    if (base) std::memcpy(base, &r, sizeof r);
    return pk.size();
  };
  if (!Sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}

BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE, DWORD command) {
  if (!HandleOf(printer)) return FALSE;
  if (level != 0) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  if (it == s.jobs.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Job& j = it->second;
  switch (command) {
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: {
      // Must be read before the status is overwritten, since the assignment clears the spooling
      // flag. For an open job the file stays until CloseJob, and WritePrinter refuses further data
      // with ERROR_PRINT_CANCELLED.
      bool open = j.status & JOB_STATUS_SPOOLING;
      j.status = JOB_STATUS_DELETED;
      if (!open) removeOutput(j);  // an open job loses its bytes when it ends
      return TRUE;
    }
    case JOB_CONTROL_PAUSE:
      j.status |= JOB_STATUS_PAUSED;
      return TRUE;
    case JOB_CONTROL_RESUME:
      j.status &= ~JOB_STATUS_PAUSED;
      return TRUE;
    case JOB_CONTROL_RESTART:
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

namespace spool {

// Takes effect for documents started later; a job already started keeps the path copied into its
// record. The name is put in upper case as StartDocPrinterW does for its lookup, so case does not
// matter.
void SetJobOutput(const std::u16string& printerName, const std::string& hostPath) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  if (hostPath.empty())
    s.outputs.erase(wstr::Upper(printerName));
  else
    s.outputs[wstr::Upper(printerName)] = hostPath;
}

// Empty for an ID that is unknown or already dropped from the ended jobs. A deleted job still
// gives its path, though the file has been removed.
std::string JobOutputPath(DWORD jobId) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  return it == s.jobs.end() ? std::string() : it->second.outPath;
}

// Zero for an unknown or forgotten job, so ask before 256 further jobs have ended.
DWORD JobStatus(DWORD jobId) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  return it == s.jobs.end() ? 0 : it->second.status;
}

}  // namespace spool
