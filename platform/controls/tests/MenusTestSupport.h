/*
 * Gives the menu tests a form type and a fixture that builds it from text. ReadMenuForm writes
 * kMenuForm to a file in the fixture's temporary folder and reads a TMenuTestForm from that file.
 * Before reading, the form binds each OnClick name in the text to Count, so every click appends
 * the sender's Name to clicks. NewItem builds loose items for the tree tests, and SendKey delivers
 * a press and then a release straight to one widget.
 */
#pragma once
// Shared pieces of the menu tests: a form whose menu comes from its form
// file and the fixture that writes and reads it.
#include "platform/controls/tests/ControlsTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Menus.h"
#include "platform/classes/FormReader.h"
#include "platform/classes/FormWriter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <optional>

#include "tests/support/TestSupport.h"

// Avaa1 and Kopioi1 carry numeric shortcuts, and Avaa1's Hint holds a short and a long part split
// by '|'. Edit1 gives the shortcut tests a box that can take focus.
const char kMenuForm[] = R"(object MenuTestForm: TMenuTestForm
  Caption = 'Valikot'
  ClientWidth = 300
  ClientHeight = 200
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object Tiedosto1: TMenuItem
      Caption = '&Tiedosto'
      OnClick = Tiedosto1Click
      object Avaa1: TMenuItem
        Caption = '&Avaa...'
        Hint = 'Avaa|Avaa ruudukko tiedostosta'
        ShortCut = 16463
        OnClick = Avaa1Click
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Lopeta1: TMenuItem
        Caption = '&Lopeta'
        OnClick = Lopeta1Click
      end
    end
    object Muokkaa1: TMenuItem
      Caption = '&Muokkaa'
      object Kopioi1: TMenuItem
        Caption = '&Kopioi'
        ShortCut = 16451
        OnClick = Kopioi1Click
      end
    end
  end
  object Edit1: TEdit
    Left = 10
    Top = 40
    Width = 120
    Height = 21
  end
end
)";

// A form whose menu comes from its form file, with handlers that count
// their calls.
class TMenuTestForm : public TForm {
 public:
  // The handler names are defined before ReadForm runs, because reading binds the OnClick names in
  // the file to these methods.
  TMenuTestForm(TComponent* owner, const QString& path) : TForm(owner) {
    DefineMethod("Tiedosto1Click", this, &TMenuTestForm::Count);
    DefineMethod("Avaa1Click", this, &TMenuTestForm::Count);
    DefineMethod("Lopeta1Click", this, &TMenuTestForm::Count);
    DefineMethod("Kopioi1Click", this, &TMenuTestForm::Count);
    ReadForm(this, path);
  }
  void Count(TObject* sender) { clicks.append(static_cast<TComponent*>(sender)->Name()); }
  QStringList clicks;

  static void DeclareProperties(TClassBuilder<TMenuTestForm, TForm>&) {}
};

class MenusTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterMenuClasses();
    RegisterStdControlClasses();
  }

  // Rewrites menu.form on every call, so several forms can be read from the same text within one
  // test.
  TMenuTestForm* ReadMenuForm() {
    const QString path = dir.filePath("menu.form");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kMenuForm);
    file.close();
    return new TMenuTestForm(app.get(), path);
  }

  static TMenuItem* NewItem(TComponent* owner, const QString& caption, TMenuItem* parent) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    if (parent != nullptr) parent->Add(item);
    return item;
  }

  // Both events are sent synchronously with sendEvent and live on this stack frame, so the key has
  // been handled by the time SendKey returns.
  static void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
  }

  QTemporaryDir dir;
};
