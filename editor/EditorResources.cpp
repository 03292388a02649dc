/*
 * Makes the editor's Qt resource bundle and its component classes known before forms are read. The
 * resource registration runs only once through a function-local static. The class registrations
 * run on every call.
 */
#include "editor/EditorResources.h"

#include "components/ActivApp.h"
#include "components/Aligrid.h"
#include "components/FormFill.h"
#include "components/PrnCells.h"
#include "editor/FileOp.h"
#include "installer/wizard/label/cmp_Rotate3DLabel.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Form.h"
#include "platform/controls/Grids.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterEditorQrc() { Q_INIT_RESOURCE(editor); }

void InitEditorResources() {
  // The static's initializer runs RegisterEditorQrc on the first call only.
  static const bool done = (RegisterEditorQrc(), true);
  (void)done;
  // Class registration is idempotent.
  RegisterControlClasses();
  RegisterGridClasses();
  RegisterPrnCellsClasses();
  RegisterFormFillClasses();
  RegisterRotate3DLabelClasses();
  RegisterFileOpClasses();
  // These two classes are registered only when GetClass does not find them yet.
  if (GetClass(QStringLiteral("TStringAlignGrid")) == nullptr) RegisterClass<TStringAlignGrid>();
  if (GetClass(QStringLiteral("TActivApp")) == nullptr) RegisterClass<TActivApp>();
}
