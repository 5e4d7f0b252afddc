// The print command's settings as given on its command line.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vl::print {

struct Options {
  std::string model = "VYR VELLORA Color 3500";
  std::string paper;  // a paper name or ID of the model; empty: the model's default
  bool paperGiven = false;
  std::string size;  // a user size's width and length, "WxL" in mm or "WxLin"; empty: none
  short sizeWidth = 0, sizeLength = 0;  // --size in 0.1 mm
  std::string source;                   // a source name or ID; empty: the default
  int media = -1;                       // media-type ID; -1: the default or mediaName
  std::string mediaName;                // a media type by (the start of) its name; empty: by ID
  int orientation = 0;                  // 0 default, 1 portrait, 2 landscape
  int duplex = 0;                       // 0 default, 1 off, 2 long edge, 3 short edge
  int nup = 1;
  bool booklet = false;
  bool rightToLeft = false;  // booklet pages read from right to left
  int signature = 0;         // booklet sheets folded together; 0: all in one
  int copies = 1;
  int collate = -1;  // -1 default, 0 off, 1 on
  bool mono = false;
  int quality = 0;  // dpi; 0: the model's default
  bool banded = false;
  bool compress = true;
  bool accounting = false;  // --account given
  int accountId = 0;
  std::string accountUser;  // empty: the login name
  std::string output;       // the job file
  std::string previewDir;   // PNG previews; empty: none
  int previewDpi = 150;     // their resolution
  bool sample = false;      // the built-in sample document
  bool enlarge = false;     // pictures smaller than the page enlarged to it
  int margin = 150;         // text pages' margin from the paper's edges, 0.1 mm
  bool marginGiven = false;
  bool quiet = false;
  bool listModels = false;
  std::string listPapers;  // model whose papers to list
  std::vector<std::string> files;
  // A paper of the model each page is fitted onto; empty: none.
  std::string fitPaper;
  // A settings file from vl-props to start from; empty: the stored defaults.
  std::string settingsFile;
  // The options given on the command line ("--copies"), which alone change
  // stored settings.
  std::set<std::string> given;
};

// Parses argv; on failure returns false with a message in *error (empty
// when --help asks for the usage).
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
// "WxL", "WxLmm" or "WxLin" into 0.1 mm, rounded; false when malformed.
bool ParseSize(const std::string& text, short* width, short* length);
// A length "L", "Lmm" or "Lin" (0 or more) into 0.1 mm, rounded; false when
// malformed or beyond 3276.7 mm.
bool ParseLength(const std::string& text, short* tenths);
std::string Usage();

}  // namespace vl::print
