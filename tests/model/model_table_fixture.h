// Model data tests of the user flavour that load the model table.
#pragma once

#include "model/modeltable.h"
#include "model/userpaper.h"
#include "model_data.h"

// The model data with the model table and the user papers unloaded before
// and after each test.
class ModelTableTest : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    FreeModelTable();
    FreeUDPInfo();
  }
  void TearDown() override {
    FreeModelTable();
    FreeUDPInfo();
    ModelDataTest::TearDown();
  }
};
