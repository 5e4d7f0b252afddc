// Helpers of tests that print a job through the device-context front end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "model/devmode.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobsetup/jobsetup.h"

// The job set-up a printing application's interface sends, with fixed texts
// and time, so that a job's PJL is the same on every run.
inline vl::jobsetup::JobSetupInfo FixedJobSetup(const VLDEVMODE& dm, const std::u16string& document,
                                                const std::u16string& computer = u"\\\\DESK7") {
  vl::jobsetup::JobSetupInfo info;
  info.document = document;
  info.user = u"ann";
  info.computer = computer;
  info.port = u"FILE:";
  info.time = {2026, 3, 4, 9, 8, 7};
  info.devmode.assign(reinterpret_cast<const BYTE*>(&dm),
                      reinterpret_cast<const BYTE*>(&dm) + sizeof dm);
  return info;
}

// The decoded planes of every page of a job file; empty, with a test failure,
// for a malformed job.
inline std::vector<vl::jobfile::DecodeResult> DecodeEveryPage(const std::string& jobPath) {
  std::ifstream in(jobPath, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), {}};
  const vl::jobfile::ParseResult r =
      vl::jobfile::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
  EXPECT_TRUE(r.ok) << r.error.message();
  std::vector<vl::jobfile::DecodeResult> pages;
  if (!r.ok) return pages;
  for (const vl::jobfile::Page& p : r.job.pages) pages.push_back(vl::jobfile::decodePage(r.job, p));
  return pages;
}

// The decoded planes of a job file that must hold one well-formed page;
// empty (with a test failure for a malformed job) otherwise.
inline vl::jobfile::DecodeResult DecodeOnlyPage(const std::string& jobPath) {
  std::vector<vl::jobfile::DecodeResult> pages = DecodeEveryPage(jobPath);
  if (pages.size() != 1) return {};
  return std::move(pages[0]);
}
