// A fresh machine root with a printer of a shipped model installed as the
// print command installs it, its jobs written to job.prn in the root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/spool/spool.h"
#include "tests/support/machine_root.h"
#include "tools/printsetup/printer_setup.h"

class InstalledPrinterTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    if (HasFatalFailure()) return;
    printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    job_ = root_ + "/job.prn";
    spool::SetJobOutput(printer_.name, job_);
  }
  void TearDown() override {
    spool::SetJobOutput(printer_.name, "");
    vl::print::ClosePrinterHandle(&printer_);
    MachineRootTest::TearDown();
  }

  vl::print::Printer printer_;
  std::string job_;  // the host path of the printer's job file
};
