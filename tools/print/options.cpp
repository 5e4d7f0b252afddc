/*
 * Turns the command line into an Options record in two stages. A single pass over the arguments
 * checks each value by itself and stores it at once; the checks between options follow the loop,
 * so the order in which options are given does not matter to them. Numbers go through ToInt, and
 * lengths through ParseTenths into 0.1 mm, both of which accept a text only as a whole. The first
 * error ends the parse, leaving what was stored before it in the record, so a caller should use
 * the record only on success.
 */
#include "tools/print/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vl::print {

namespace {

// A decimal integer from lo to hi, both included. The end check refuses trailing characters
// ("12x"), and from_chars itself refuses an empty text, a leading space or a plus sign. A number
// too big for int comes back as an error, not wrapped. *out is written only on success, so a
// default held there survives a bad value.
bool ToInt(const std::string& text, int lo, int hi, int* out) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

namespace {

// A number with an optional unit ("mm", the default, or "in") into 0.1 mm;
// zero allowed only when zeroOk.
bool ParseTenths(std::string s, bool zeroOk, short* out) {
  double unit = 10;  // 0.1 mm per millimetre
  // The text must be longer than the suffix, so a bare "mm" keeps its letters and then fails as a
  // number.
  auto ends = [&](const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
  };
  if (ends("mm")) {
    s.resize(s.size() - 2);
  } else if (ends("in")) {
    s.resize(s.size() - 2);
    // An inch is 25.4 mm, so "4in" becomes 4 * 254 = 1016.
    unit = 254;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The comparisons are written as negated conditions so that NaN, which from_chars can read, is
  // refused: it compares false with everything. Infinity fails the upper limit. That limit is the
  // largest short and is tested before rounding, so the conversion below cannot overflow.
  if (ec != std::errc() || end != s.data() + s.size() || !(zeroOk ? v >= 0 : v > 0) ||
      !(v * unit <= 32767))
    return false;
  *out = short(std::lround(v * unit));
  return true;
}

}  // namespace

bool ParseSize(const std::string& text, short* width, short* length) {
  std::string s = text;
  std::string unit;
  // One unit at the end serves both numbers: it is cut off here and put back on each half below,
  // so "4x6in" is read as "4in" and "6in", giving 1016 and 1524. Without a unit both halves are
  // millimetres.
  for (const char* suffix : {"mm", "in"})
    if (s.size() > 2 && s.compare(s.size() - 2, 2, suffix) == 0) {
      unit = suffix;
      s.resize(s.size() - 2);
      break;
    }
  // The first x splits the text. A second one stays in the length and makes it fail, as in
  // "1x2x3".
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Zero is refused for both sides. The width is stored before the length is read, so it may have
  // changed even when the result is false.
  return ParseTenths(s.substr(0, x) + unit, false, width) &&
         ParseTenths(s.substr(x + 1) + unit, false, length);
}

// Unlike a side of a paper size, a length may be 0, which a margin needs.
bool ParseLength(const std::string& text, short* tenths) {
  return ParseTenths(text, true, tenths);
}

// The defaults and ranges in this text are typed by hand, apart from the code that applies them:
// 15mm is Options::margin at 150, and 30-1200 is the check in ParseOptions. A change to one needs
// the same change here.
std::string Usage() {
  return "usage: vl-print [options] -o JOBFILE FILE...   (PNG, JPEG or text files)\n"
         "       vl-print [options] -o JOBFILE --sample\n"
         "       vl-print --list-models | --list-papers MODEL\n"
         "JOBFILE is a file (written once the job is complete), a FIFO or device, or -\n"
         "for standard output.\n"
         "options:\n"
         "  --model NAME            printer model (default \"VYR VELLORA Color 3500\")\n"
         "  --paper NAME|ID         paper of the model (see --list-papers); a name may be\n"
         "                          cut short where its start names one paper only\n"
         "  --size WxL[mm|in]       width and length of a user-size paper (IDs 256, 263,\n"
         "                          264), e.g. 100x150mm or 4x6in; millimetres by default\n"
         "  --source NAME|ID        paper source (see --list-papers); a name may be cut short\n"
         "                          likewise\n"
         "  --fit NAME|ID           print each page fitted onto this paper\n"
         "  --media NAME|ID         media type (see --list-papers; a name may be cut short\n"
         "                          likewise): tells the printer the paper's weight or kind\n"
         "                          (transparency, labels, glossy) for the tray it is fed\n"
         "                          from; 0 is the printer's default\n"
         "  --enlarge               enlarge pictures smaller than the printable area to fill\n"
         "                          it; without it a picture prints at the size its\n"
         "                          resolution gives (96 pixels an inch when it names none),\n"
         "                          centred, and one larger than the area is shrunk to fit\n"
         "  --margin L[mm|in]       blank margin of text pages from the paper's edges\n"
         "                          (default 15mm), e.g. 20mm or 1in; millimetres by default\n"
         "  --orientation portrait|landscape\n"
         "  --duplex off|long|short\n"
         "  --nup 1|2|4|6|9|16      pages per sheet\n"
         "  --booklet               booklet layout: sheets printed on both sides, folded and\n"
         "                          nested in page order\n"
         "  --right-to-left         booklet pages read from right to left\n"
         "  --signature SHEETS      booklet sheets folded together, 1-4 (default: all)\n"
         "  --copies N              1-999\n"
         "  --collate on|off\n"
         "  --mono                  monochrome\n"
         "  --quality DPI           300, 600 or 1200 where the model offers it\n"
         "  --pipeline banded|direct\n"
         "  --no-compress           raw stripes instead of JBIG\n"
         "  --account ID            job accounting: the account ID (0-2147483647)\n"
         "  --account-user NAME     job accounting: the user ID (default the login name)\n"
         "  --preview DIR           draw the job's sheets to PNG files in DIR (its earlier\n"
         "                          page-*.png are removed first), back sides of long-edge\n"
         "                          duplex turned upright\n"
         "  --preview-dpi DPI       resolution of the previews, 30-1200 (default 150; never\n"
         "                          more than the job's)\n"
         "  --quiet                 no progress lines\n"
         "  --settings FILE         start from a settings file of vl-props instead of the\n"
         "                          printer's stored defaults; the options given change it\n"
         "The printer's and the user's stored defaults (vl-props) are the starting point;\n"
         "only the options given on the command line change them.\n";
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so "-o -" names standard
    // output and "--paper --mono" asks for a paper called "--mono".
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    // Returns false in every case, so a branch can report and leave in one statement. It names the
    // option by the spelling used on the command line.
    auto bad = [&](const std::string& v, const char* what) {
      *error = "bad value \"" + v + "\" for " + a + ": " + what;
      return false;
    };
    std::string v;
    // Noted before the option is recognised or its value checked, and by its long spelling only:
    // "-o" and "-q" leave no entry.
    if (a.rfind("--", 0) == 0) o->given.insert(a);
    if (a == "-o" || a == "--output") {
      if (!value(&o->output)) return false;
    } else if (a == "--model") {
      if (!value(&o->model)) return false;
    } else if (a == "--settings") {
      if (!value(&o->settingsFile)) return false;
    } else if (a == "--paper") {
      if (!value(&o->paper)) return false;
      // An empty name is refused because an empty paper stands for the model's default.
      if (o->paper.empty()) return bad(o->paper, "a paper name or ID (see --list-papers)");
      o->paperGiven = true;
    } else if (a == "--size") {
      if (!value(&o->size)) return false;
      if (!ParseSize(o->size, &o->sizeWidth, &o->sizeLength))
        return bad(o->size, "WIDTHxLENGTH in millimetres, or in inches with \"in\"");
    } else if (a == "--fit") {
      if (!value(&o->fitPaper)) return false;
    } else if (a == "--source") {
      if (!value(&o->source)) return false;
    } else if (a == "--media") {
      if (!value(&v)) return false;
      // Both forms are cleared first so that the last --media wins: after "--media labels --media
      // 3" only ID 3 is left.
      o->media = -1;
      o->mediaName.clear();
      // The first character alone decides between ID and name, so a text such as "3x" is refused
      // as a bad ID and not looked up as a name. The cast is needed because isdigit is undefined
      // for negative char values.
      if (!v.empty() && std::isdigit(static_cast<unsigned char>(v[0]))) {
        if (!ToInt(v, 0, 15, &o->media)) return bad(v, "a media-type name or ID 0-15");
      } else if (v.empty()) {
        return bad(v, "a media-type name or ID 0-15 (see --list-papers)");
      } else {
        o->mediaName = v;
      }
    } else if (a == "--enlarge") {
      o->enlarge = true;
    } else if (a == "--margin") {
      if (!value(&v)) return false;
      // ParseLength writes a short while the margin is an int, hence the local. "20mm" gives 200.
      short tenths = 0;
      if (!ParseLength(v, &tenths))
        return bad(v, "a length of 0 or more in millimetres, or in inches with \"in\"");
      o->margin = tenths;
      o->marginGiven = true;
    } else if (a == "--orientation") {
      if (!value(&v)) return false;
      if (v == "portrait")
        o->orientation = 1;
      else if (v == "landscape")
        o->orientation = 2;
      else
        return bad(v, "portrait or landscape");
    } else if (a == "--duplex") {
      if (!value(&v)) return false;
      if (v == "off" || v == "none")
        o->duplex = 1;
      else if (v == "long" || v == "long-edge")
        o->duplex = 2;
      else if (v == "short" || v == "short-edge")
        o->duplex = 3;
      else
        return bad(v, "off, long or short");
    } else if (a == "--nup") {
      if (!value(&v)) return false;
      int n = 0;
      // The range check comes first only because ToInt needs limits; the list then drops counts in
      // between, such as 3 or 8.
      if (!ToInt(v, 1, 16, &n) || (n != 1 && n != 2 && n != 4 && n != 6 && n != 9 && n != 16))
        return bad(v, "1, 2, 4, 6, 9 or 16");
      o->nup = n;
    } else if (a == "--booklet") {
      o->booklet = true;
    } else if (a == "--right-to-left") {
      o->rightToLeft = true;
    } else if (a == "--signature") {
      if (!value(&v)) return false;
      // 0 is not accepted here, which lets the check after the loop read a nonzero signature as
      // the option having been given.
      if (!ToInt(v, 1, 4, &o->signature)) return bad(v, "1-4 sheets");
    } else if (a == "--copies") {
      if (!value(&v)) return false;
      if (!ToInt(v, 1, 999, &o->copies)) return bad(v, "1-999");
    } else if (a == "--collate") {
      if (!value(&v)) return false;
      if (v == "on")
        o->collate = 1;
      else if (v == "off")
        o->collate = 0;
      else
        return bad(v, "on or off");
    } else if (a == "--mono") {
      o->mono = true;
    } else if (a == "--quality") {
      if (!value(&v)) return false;
      if (!ToInt(v, 300, 1200, &o->quality) ||
          (o->quality != 300 && o->quality != 600 && o->quality != 1200))
        return bad(v, "300, 600 or 1200");
    } else if (a == "--pipeline") {
      if (!value(&v)) return false;
      if (v == "banded")
        o->banded = true;
      else if (v == "direct")
        o->banded = false;
      else
        return bad(v, "banded or direct");
    } else if (a == "--no-compress") {
      o->compress = false;
    } else if (a == "--account") {
      if (!value(&v)) return false;
      if (!ToInt(v, 0, 2147483647, &o->accountId)) return bad(v, "an account ID 0-2147483647");
      o->accounting = true;
    } else if (a == "--account-user") {
      if (!value(&o->accountUser)) return false;
      // The user ID goes into the job's quoted PJL text as it stands.
      bool plain = !o->accountUser.empty() && o->accountUser.size() <= 83;
      // The loop runs over unsigned char so that bytes of 0x80 and above, as in UTF-8 letters,
      // compare as large values and fail the upper bound. Spaces are allowed.
      for (unsigned char c : o->accountUser) plain = plain && c >= 0x20 && c < 0x7F && c != '"';
      if (!plain) return bad(o->accountUser, "1-83 printable ASCII characters without quotes");
    } else if (a == "--preview") {
      if (!value(&o->previewDir)) return false;
    } else if (a == "--preview-dpi") {
      if (!value(&v)) return false;
      if (!ToInt(v, 30, 1200, &o->previewDpi)) return bad(v, "30-1200 dpi");
    } else if (a == "--sample") {
      o->sample = true;
    } else if (a == "--quiet" || a == "-q") {
      o->quiet = true;
    } else if (a == "--list-models") {
      o->listModels = true;
    } else if (a == "--list-papers") {
      if (!value(&o->listPapers)) return false;
    } else if (a == "--help" || a == "-h") {
      *error = "";
      // False with an empty message is how the caller tells a request for help from an error.
      // Arguments after it are not looked at, but a bad one before it has already ended the parse.
      return false;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      // A lone "-" and an empty argument also land here, being too short for the option test
      // above. Files keep their command-line order.
      o->files.push_back(a);
    }
  }
  // Listing needs neither a job file nor input, so it leaves before the checks that a print job
  // must pass.
  if (o->listModels || !o->listPapers.empty()) return true;
  // Checked here and not in the loop, since --account may come after --account-user.
  if (!o->accountUser.empty() && !o->accounting) {
    *error = "--account-user needs --account";
    return false;
  }
  if (o->output.empty()) {
    *error = "no job file given (-o JOBFILE)";
    return false;
  }
  // Files and --sample may be given together; only the lack of both is an error.
  if (o->files.empty() && !o->sample) {
    *error = "nothing to print: give files or --sample";
    return false;
  }
  if ((o->rightToLeft || o->signature) && !o->booklet) {
    *error = "--right-to-left and --signature need --booklet";
    return false;
  }
  // Since 1 is also the default, "--booklet --nup 1" passes.
  if (o->booklet && o->nup != 1) {
    *error = "--booklet and --nup cannot be combined";
    return false;
  }
  return true;
}

}  // namespace vl::print
