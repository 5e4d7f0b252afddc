#include "tools/jobfile/pjl_reader.h"

namespace vl::jobfile::detail {
namespace {

constexpr std::string_view kEnter = "@PJL ENTER LANGUAGE=PLEXAC";

// A line made of the prefix, a value without quotes and the closing quote.
bool quotedValue(std::string_view line, std::string_view prefix) {
  return line.size() > prefix.size() && line.starts_with(prefix) && line.ends_with('"') &&
         line.substr(prefix.size(), line.size() - prefix.size() - 1).find('"') ==
             std::string_view::npos;
}

// Takes key"value" off the front of rest.
bool takeQuoted(std::string_view& rest, std::string_view key) {
  if (!rest.starts_with(key)) return false;
  const size_t close = rest.find('"', key.size());
  if (close == std::string_view::npos) return false;
  rest.remove_prefix(close + 1);
  return true;
}

// JOBACCOUNTID=id [ USERID="user"] [ JOBNAME="name"], or USERID="user" [ JOBNAME="name"].
bool accountingFields(std::string_view rest) {
  bool started = false;
  if (rest.starts_with("JOBACCOUNTID=")) {
    rest.remove_prefix(13);
    const size_t end = std::min(rest.find(" USERID=\""), rest.find(" JOBNAME=\""));
    const std::string_view id = rest.substr(0, std::min(end, rest.size()));
    if (id.find('"') != std::string_view::npos) return false;
    rest.remove_prefix(id.size());
    started = true;
    takeQuoted(rest, " USERID=\"");
  } else {
    started = takeQuoted(rest, "USERID=\"");
  }
  if (started) takeQuoted(rest, " JOBNAME=\"");
  return started && rest.empty();
}

}  // namespace

PjlBlock readPjlBlock(const ByteReader& r, size_t& pos, bool jobStarted) {
  PjlBlock block;
  block.offset = pos;
  if (!r.matches(pos, kUelLine)) r.fail(pos, "\"\\x1b%-12345X@PJL\\r\\n\"");
  size_t p = pos + kUelLine.size();
  // Phases of a job header: 0 job type line, 1 JOB NAME, 2 RDYMSG, 3 accounting,
  // 4 aux lines, 5 settings; a settings block starts at RESET.
  int phase = -1;
  while (true) {
    const size_t lineStart = p;
    const std::string line = r.readLine(p);
    block.lines.push_back({lineStart, line});
    const std::string_view l = line;
    if (phase < 0) {
      if (l.starts_with("@PJL EOJ")) {
        if (!quotedValue(l, "@PJL EOJ NAME = \"End ")) {
          r.fail(lineStart, "\"@PJL EOJ NAME = \\\"End <document>\\\"\"");
        }
        if (!r.isUel(p)) r.fail(p, "closing UEL");
        p += kUelSize;
        block.kind = PjlKind::EndOfJob;
        break;
      }
      if (l == "@PJL RESET") {
        if (!jobStarted) r.fail(lineStart, "PJL job header before \"@PJL RESET\"");
        block.kind = PjlKind::Settings;
        phase = 5;
        continue;
      }
      if (jobStarted) r.fail(lineStart, "\"@PJL RESET\" or \"@PJL EOJ\"");
      block.kind = PjlKind::JobStart;
      phase = 0;
    }
    if (phase == 0) {
      phase = 1;
      if (l.starts_with("@PJL VYRPROOF PASSWORD=") || l.starts_with("@PJL VYRSECURE PASSWORD=")) {
        const size_t eq = l.find('=');
        const std::string_view rest = l.substr(eq + 1);
        const size_t digits = std::min(rest.size(), rest.find_first_not_of("0123456789"));
        if (digits < 4 ||
            (rest.substr(digits) != " PERMANENT=ON" && rest.substr(digits) != " PERMANENT=ONCE")) {
          r.fail(lineStart, "four-digit PIN and \" PERMANENT=ON\" or \" PERMANENT=ONCE\"");
        }
        continue;
      }
      if (l == "@PJL VYRSPOOL MODE=ALL") continue;
    }
    if (phase == 1) {
      if (!quotedValue(l, "@PJL JOB NAME = \"")) {
        r.fail(lineStart, "\"@PJL JOB NAME = \\\"...\\\"\"");
      }
      phase = 2;
      continue;
    }
    if (phase == 2) {
      if (l != "@PJL RDYMSG DISPLAY = \"\"")
        r.fail(lineStart, "\"@PJL RDYMSG DISPLAY = \\\"\\\"\"");
      phase = 3;
      continue;
    }
    if (phase == 3) {
      phase = 4;
      if (l.starts_with("@PJL VYRJOBACCOUNTJOB ")) {
        if (!accountingFields(l.substr(22))) {
          r.fail(lineStart, "JOBACCOUNTID=, USERID=\"...\" and JOBNAME=\"...\" fields");
        }
        continue;
      }
    }
    if (phase == 4) {
      if (l.starts_with("@PJL VYRAUXJOBINFO DATA=\"")) {
        if (!quotedValue(l, "@PJL VYRAUXJOBINFO DATA=\"")) {
          r.fail(lineStart, "aux job information in one pair of quotes");
        }
        continue;
      }
      phase = 5;
    }
    // phase 5: settings up to the language switch
    if (l == kEnter) break;
    if (!l.starts_with("@PJL SET "))
      r.fail(lineStart, "\"@PJL SET ...\" or \"" + std::string(kEnter) + "\"");
    const size_t eq = l.find('=');
    if (eq == std::string_view::npos || eq == 9) r.fail(lineStart, "\"@PJL SET name=value\"");
    block.settings[std::string(l.substr(9, eq - 9))] = std::string(l.substr(eq + 1));
  }
  block.length = p - pos;
  block.text = r.text(pos, p);
  pos = p;
  return block;
}

}  // namespace vl::jobfile::detail
