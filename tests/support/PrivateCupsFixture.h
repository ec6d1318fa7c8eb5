// A test fixture that prints through a CUPS scheduler of the suite's own
// (PrivateCupsServer), started once per suite and put in place of the print
// system for each test. PrivateCupsTestOn<Base> adds it to another fixture,
// whose own set-up then runs with that print system in place.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/win/CupsPrintSystem.h"
#include "platform/win/PrintSystem.h"
#include "tests/support/PrivateCupsServer.h"

template <class Base>
class PrivateCupsTestOn : public Base {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<PrivateCupsServer>();
    started = server->Start();
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(started) << "The printing tests start a CUPS server of their own, and it did not start: "
                         << server->Problem();
    win::SetPrintSystem(std::make_unique<win::CupsPrintSystem>(server->Server()));
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    win::SetPrintSystem(nullptr);
  }

  static inline std::unique_ptr<PrivateCupsServer> server;
  static inline bool started = false;
};

using PrivateCupsTest = PrivateCupsTestOn<testing::Test>;
