// The setup program's main window read under a test host that never
// activates it, so nothing is installed.

#pragma once

#include "installer/engine/tests/InstallHostTestSupport.h"
#include "installer/engine/cmp_TInstall.h"
#include "platform/controls/Application.h"
#include "setup/velmioform.h"
#include "tests/support/TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace velmioformtest {

// The main window read under a test host; the form is never activated.
class VelmioForm : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<TApplication>();
    SetInstallCommandLine({});
    SetInstallHost(std::make_unique<qxtest::TTestHost>(qxtest::TempPath(QStringLiteral("setup/velmio"))));
    RegisterSetupClasses();
    form_ = std::make_unique<TForm1>(nullptr);
  }
  void TearDown() override {
    form_.reset();
    Form1 = nullptr;
    SetInstallHost(nullptr);
    app_.reset();
  }
  template <class T>
  T* Comp(const char* name) const {
    TComponent* c = form_->FindComponent(QString::fromLatin1(name));
    auto* typed = dynamic_cast<T*>(c);
    EXPECT_NE(typed, nullptr) << name << (c == nullptr ? " is missing" : " has another class");
    return typed;
  }
  TComponent* Named(const char* name) const { return form_->FindComponent(QString::fromLatin1(name)); }

  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace velmioformtest
