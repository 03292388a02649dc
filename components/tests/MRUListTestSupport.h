#pragma once
// Shared pieces of the recent-list tests: a list's lines and a menu's captions.

#include "platform/rtl/StringList.h"
#include "platform/controls/Menus.h"

#include <QStringList>

inline QStringList Lines(const TStrings& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i)
    out << list.Get(i);
  return out;
}

inline QStringList Captions(const TMenuItem* menu) {
  QStringList out;
  for (int i = 0; i < menu->Count(); ++i)
    out << menu->Items(i)->Caption();
  return out;
}
