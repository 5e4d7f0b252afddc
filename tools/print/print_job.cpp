#include "tools/print/print_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

#include "model/printerlookup.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print_processor.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/images.h"
#include "tools/print/job_output.h"
#include "tools/print/pages.h"
#include "tools/print/preview.h"
#include "tools/print/settings.h"
#include "tools/print/sheet_plan.h"
#include "tools/print/system_error.h"
#include "tools/printsetup/installed_options.h"
#include "tools/printsetup/model_lists.h"
#include "tools/printsetup/printer_setup.h"
#include "tools/printsetup/stored_settings.h"

namespace vl::print {

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "vl-print: %s\n", message.c_str());
  return 1;
}

// An option value the printer does not take: a usage error.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "vl-print: %s\n", message.c_str());
  return 2;
}

// Tenths of a millimetre as the command line gives them: "15mm", "12.7mm".
std::string MarginText(int tenths) {
  char buf[32];
  if (tenths % 10)
    std::snprintf(buf, sizeof buf, "%.1fmm", tenths / 10.0);
  else
    std::snprintf(buf, sizeof buf, "%dmm", tenths / 10);
  return buf;
}
// Device pixels as whole millimetres.
std::string Millimetres(int pixels, int dpi) {
  return std::to_string(std::lround(pixels * 25.4 / dpi));
}

bool KnownModel(const std::string& model) {
  for (const std::string& m : ShippedModels())
    if (m == model) return true;
  return false;
}

// The inputs, each read and checked before the job starts so that an
// unreadable file stops the command before anything is spooled. A picture is
// decoded again only when its page is drawn, and freed after it, so that one
// picture at a time is held; a pipe or device cannot be read twice, so its
// bytes are kept.
struct Input {
  std::string path;
  FileKind kind = FileKind::Unknown;
  std::string text;
  bool reread = false;  // a regular file, read again for its page
  std::string bytes;    // a picture's bytes when it is not read again
};

std::string DecodePicture(const Input& in, std::string_view bytes, Image* image) {
  return in.kind == FileKind::Png ? DecodePng(in.path, bytes, image)
                                  : DecodeJpeg(in.path, bytes, image);
}

bool RegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadInput(const std::string& path, Input* in) {
  in->path = path;
  std::string bytes;
  std::string error = ReadPrintFile(path, &bytes);
  if (!error.empty()) return error;
  in->kind = KindOf(path, bytes, &error);
  switch (in->kind) {
    case FileKind::Png:
    case FileKind::Jpeg: {
      Image image;
      error = DecodePicture(*in, bytes, &image);
      if (!error.empty()) return error;
      in->reread = RegularFile(path);
      if (!in->reread) in->bytes = std::move(bytes);
      return "";
    }
    case FileKind::Text:
      in->text = std::move(bytes);
      return "";
    default:
      return error;
  }
}

// The input's picture for its page.
std::string LoadPicture(const Input& in, Image* image) {
  if (!in.reread) return DecodePicture(in, in.bytes, image);
  std::string bytes;
  const std::string error = ReadPrintFile(in.path, &bytes);
  return error.empty() ? DecodePicture(in, bytes, image) : error;
}

}  // namespace

int ListModels() {
  return ListModels("vl-print");
}

int ListPapers(const std::string& model) {
  if (!KnownModel(model)) return Refuse("unknown model \"" + model + "\" (see --list-models)");
  Printer printer = InstallPrinter(model);
  if (!printer.printer) return Fail(printer.error);
  // Each paper once, with its size; a user size with the sizes it takes.
  const std::vector<PaperRow> papers = ModelPapers(printer.model);
  const PRINFO* info = GetPrinterInfo(printer.model.c_str());
  const Installed installed = InstalledOf(printer, VLDEVMODE{});
  int width = 0;
  for (const PaperRow& row : papers) width = std::max(width, int(row.shortName.size()));
  std::printf("papers (--paper ID or name):\n");
  for (const PaperRow& row : papers) {
    char size[96];
    FREESIZEINFO lim{};
    if (row.userSize && info && GetUserSizeLimits(info, installed.options, row.id, &lim))
      std::snprintf(size, sizeof size, "%6.1f x %6.1f mm to %.1f x %.1f mm (--size)",
                    lim.minWidth / 10.0, lim.minLength / 10.0, lim.maxWidth / 10.0,
                    lim.maxLength / 10.0);
    else
      std::snprintf(size, sizeof size, "%6.1f x %6.1f mm", row.widthMm, row.lengthMm);
    std::printf("%4d  %-*s  %s\n", row.id, width, row.shortName.c_str(), size);
  }
  std::printf("sources (--source ID or name):\n");
  for (const auto& [id, name] : ModelSources(printer.model))
    std::printf("%4d  %s%s\n", id, name.c_str(),
                MissingSource(id, installed).empty() ? "" : " (not installed)");
  std::printf("media types (--media ID or name):\n");
  for (const auto& [id, name] : ModelMediaTypes(printer))
    std::printf("%4d  %s\n", id, name.c_str());
  ClosePrinterHandle(&printer);
  return 0;
}

int RunPrint(const Options& o) {
  if (!KnownModel(o.model)) return Refuse("unknown model \"" + o.model + "\" (see --list-models)");
  std::vector<Input> inputs(o.files.size());
  for (size_t i = 0; i < o.files.size(); ++i) {
    std::string err = ReadInput(o.files[i], &inputs[i]);
    if (!err.empty()) return Fail(err);
  }
  Printer printer = InstallPrinter(o.model);
  if (!printer.printer) return Fail(printer.error);
  struct Closer {
    Printer* p;
    ~Closer() { ClosePrinterHandle(p); }
  } closer{&printer};

  if (!DriverInstalled()) return Fail("the rendering driver VARNREND.DLL is not built");
  static VLDEVMODE dm;
  static VLDEVMODE stored;
  std::string error;
  const bool haveStored = StoredSettings(printer, o.settingsFile, &stored, &error);
  if (!haveStored && !error.empty()) return Fail(error);
  SettingsReport report;
  if (!BuildSettings(printer, o, &dm, &report, haveStored ? &stored : nullptr))
    return report.badOption ? Refuse(report.error) : Fail(report.error);
  for (const std::string& line : report.repaired)
    std::fprintf(stderr, "vl-print: %s\n", line.c_str());
  if (const std::string why = PrivateJobProblem(dm); !why.empty()) return Fail(why);
  // The printer data are the printer's, not the job's: held until the driver
  // has read them at its start.
  std::optional<SetupLock> dataLock(std::in_place);
  if (!SetCompression(printer, o.compress)) return Fail("cannot set the compression");

  // The spooler writes the job into a spool file that reaches the target
  // only once the job is complete and reads back.
  JobOutput output;
  if (!PrepareOutput(o.output, &output, &error)) return Fail(error);
  spool::SetJobOutput(printer.name, output.spool);
  auto cleanup = [&](const std::string& message, int status = 1) {
    spool::SetJobOutput(printer.name, "");
    DiscardOutput(output);
    return status == 2 ? Refuse(message) : Fail(message);
  };
  // With the job on standard output, progress goes to the error stream.
  FILE* progress = output.toStdout ? stderr : stdout;

  // The job-accounting DLL takes the account the command line names.
  if (o.accounting) {
    setenv("VL_JOB_ACCOUNT", std::to_string(o.accountId).c_str(), 1);
    setenv("VL_JOB_ACCOUNT_USER",
           (o.accountUser.empty() ? wstr::ToUtf8(files::UserName()) : o.accountUser).c_str(), 1);
  } else {
    unsetenv("VL_JOB_ACCOUNT");
    unsetenv("VL_JOB_ACCOUNT_USER");
  }
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  dataLock.reset();
  if (!dc)
    return cleanup("the driver cannot be started for " + o.model + " (error " +
                   std::to_string(GetLastError()) + ")");
  PageArea area{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                GetDeviceCaps(dc, LOGPIXELSX)};
  if (area.width <= 0 || area.height <= 0 || area.dpi <= 0) {
    DeleteDC(dc);
    return cleanup("the driver reports no printable area");
  }
  // Text keeps a margin from the paper's edges, as an editor's printout does.
  const PaperGeometry paper{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT),
                            GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
  PageArea textArea = InsetArea(area, paper, o.margin);
  // Room for a text page: at least 20 mm each way.
  const int room = int(std::lround(200.0 * area.dpi / 254));
  if (textArea.width < std::min(room, area.width) ||
      textArea.height < std::min(room, area.height)) {
    if (o.marginGiven) {
      DeleteDC(dc);
      return cleanup("--margin " + MarginText(o.margin) + " leaves no room for text on a " +
                         Millimetres(paper.width, area.dpi) + " x " +
                         Millimetres(paper.height, area.dpi) + " mm page: give a smaller margin",
                     2);
    }
    textArea = area;  // a paper too small for the usual margin
  }

  std::vector<PageDraw> pages;
  if (o.sample) pages = SamplePages();
  for (const Input& in : inputs) {
    if (in.kind == FileKind::Text) {
      std::vector<std::vector<std::u16string>> textPages;
      if (!PaginateText(dc, in.text, textArea, &textPages)) {
        DeleteDC(dc);
        return cleanup("the text font cannot be measured for " + in.path);
      }
      for (auto& lines : textPages)
        pages.push_back(
            [lines, textArea](HDC d, const PageArea&) { return DrawTextPage(d, textArea, lines); });
    } else {
      const Input* picture = &in;
      const bool enlarge = o.enlarge;
      pages.push_back([picture, enlarge](HDC d, const PageArea& a) {
        Image image;
        const std::string error = LoadPicture(*picture, &image);
        return error.empty() ? DrawImage(d, a, image, enlarge) : error;
      });
    }
  }

  const std::string docName =
      o.sample ? "Sample document" : fs::path(o.files[0]).filename().string();
  std::u16string wideDoc = wstr::FromUtf8(docName);
  DOCINFOW di{};
  di.cbSize = sizeof di;
  di.lpszDocName = wideDoc.c_str();
  // A booklet's, a poster's and a watermarked document's pages go through
  // the printer's print processor, which plays them in the order of the
  // folded sheets, over the poster's sheets, with the watermark.
  if (o.booklet || dm.ex.dwFinishingMode == 1 || dm.ex.dwFinishingMode == 2 ||
      (dm.ex.watermarkFlags & VLWM_CHOSEN))
    di.lpszDatatype = kEmfDatatype;
  if (StartDocW(dc, &di) <= 0) {
    DeleteDC(dc);
    return cleanup("the job cannot be started");
  }
  // The progress counts the document's pages and the sheets they go on, as
  // the N-up grid, the booklet or the poster puts them there.
  const SheetPlan plan = PlanSheets(dm, int(pages.size()));
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!o.quiet && (pages.size() > 1 || !plan.OnePagePerSheet()))
      std::fprintf(progress, "%s\n", ProgressLine(plan, int(i)).c_str()), std::fflush(progress);
    std::string err;
    if (StartPage(dc) <= 0)
      err = "the driver refused to start page " + std::to_string(i + 1) + ": " +
            SystemErrorText(GetLastError());
    if (err.empty()) err = pages[i](dc, area);
    if (err.empty() && EndPage(dc) <= 0)
      err = "the driver could not finish page " + std::to_string(i + 1) + ": " +
            SystemErrorText(GetLastError());
    if (!err.empty()) {
      AbortDoc(dc);
      DeleteDC(dc);
      return cleanup(err);
    }
  }
  const bool ended = EndDoc(dc) > 0;
  const DWORD endError = GetLastError();
  DeleteDC(dc);
  spool::SetJobOutput(printer.name, "");
  if (!ended) return cleanup("the job could not be ended: " + SystemErrorText(endError));

  // The job is checked through a bounded window, never read back whole.
  vl::jobfile::ParseResult check = vl::jobfile::checkJobFile(output.spool);
  if (!check.ok) return cleanup("the driver's job is malformed: " + check.error.message());
  if (!o.previewDir.empty()) {
    // A booklet goes on both sides over the short edge, whatever the duplex setting says.
    const bool longEdge = dm.dm.dmDuplex == DMDUP_VERTICAL && dm.ex.dwFinishingMode != 1;
    const PRINFO* info = GetPrinterInfo(printer.model.c_str());
    const int dpi = info && GetInternalDPI(info, dm.dm.dmPrintQuality) >= 1200 ? 1200 : 600;
    std::string err = WritePreviews(output.spool, check.job, o.previewDir, longEdge, dpi,
                                    o.previewDpi, o.quiet, progress);
    if (!err.empty()) return cleanup("previews: " + err);
  }
  if (!DeliverOutput(output, &error)) return Fail(error);
  if (!o.quiet) {
    // Printed pages, and the sheets that hold them two to a sheet.
    const size_t printed = check.job.pages.size(), sheets = (printed + 1) / 2;
    const std::string onSheets =
        plan.twoSided ? " on " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets") : "";
    std::fprintf(progress, "job %s: %zu page%s%s, %zu bytes\n", output.target.c_str(), printed,
                 printed == 1 ? "" : "s", onSheets.c_str(), check.job.size);
  }
  return 0;
}

}  // namespace vl::print
