/*
 * Keeps install objects in ordered trees: each container holds helper objects sorted by registered
 * type and then by Order, and every live container is listed in the process-wide unit state.
 * Processing a container fires its before event, broadcasts stage codes to its dialog helpers and
 * then, when the container is included and selected for the current install type, processes each
 * helper in order. Helper walks and destruction walks go over snapshots of their lists and skip
 * entries that left meanwhile, so handlers may free objects during a walk. An object joins a
 * container through SetContainer, which calls AddHelper before leaving the old container; a
 * container that goes tells every other container through ContainerDestroyed.
 */
#include "installer/engine/cmp_TInstallContainer.h"

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/classes/DataModule.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ProcessState.h"

#include <cmath>

namespace {

constexpr char kTextNoRegisteredType[] = "Class must declare a registered type";
constexpr char kTextBadHelperIndex[] =
    "Tried to reference a helper component in the following component: %s. The following "
    "index was used: %d";
constexpr char kTextBadComp[] =
    "Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer "
    "component. The parameters are probably reversed. Index: %d, ComponentType: %d";
constexpr char kTextBlankHelper[] = "Cannot add a blank base helper component to %s";
constexpr char kTextCircular[] = "Circular reference";
constexpr char kInstallCdeClass[] = "TINSTALLCDE";

// Only the outermost destruction walk clears the set of departed containers; an inner walk that
// ends must keep it so the outer walks still skip them.
void EndDestructionWalk(TInstallUnitState& state) {
  if (--state.destructionWalks == 0) state.leftDuringWalk.clear();
}

// TInstallObject derives from TInstallContainer, so this is a plain upcast used to reach
// AsFileContainer.
TInstallContainer* AsContainer(TInstallObject* object) {
  return object;
}

// Does newcomer stand in front of standing?
bool ComesBefore(const TInstallObject* newcomer, TInstallObject* standing) {
  // Lower registered types stand first. Within one type, a newcomer with Order -1 goes after all
  // of its kind; otherwise it goes before the first of its kind whose Order is equal or greater.
  // Example: existing types 1,1,2 with orders 0,1,0; a type-1 newcomer with Order 1 goes at index
  // 1, and one with Order -1 goes at index 2.
  const int newType = newcomer->GetRegisteredType();
  const int standingType = standing->GetRegisteredType();
  if (standingType > newType) return true;
  return standingType == newType && newcomer->Order() != -1 &&
         standing->Order() >= newcomer->Order();
}

// Does chain start at `from` and, following Container links, reach target?
bool ChainHolds(const TInstallContainer* from, const TInstallContainer* target) {
  // Bounded by the number of live containers, so a broken chain cannot loop.
  qsizetype steps = InstallUnitState().containers.size() + 1;
  // The step limit is one more than the live container count, so a Container chain that loops ends
  // the search with false instead of hanging.
  for (const TInstallContainer* c = from; c != nullptr && steps-- > 0; c = c->ContainerOf()) {
    if (c == target) return true;
  }
  return false;
}

}  // namespace

// Identifiers in the order of the install-type enumeration, used to read and write the
// InstallTypes set property.
const TEnumInfo kInstallTypeIdents{"itFull", "itDefault", "itCompact", "itAlways", "itCustom"};

// ---------------------------------------------------------------------------

TObject* TParameterList::Items(int index) const {
  // Any index outside 0..Count()-1 raises EListError instead of reading past the list.
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return items_[index];
}

int RoundPercent(double part, double whole) {
  // A zero whole, or a ratio that is not finite, gives 0 instead of a division result.
  if (whole == 0 || !std::isfinite(part / whole)) return 0;
  // nearbyint rounds in the current rounding mode, by default to nearest with ties to even: 1 of 3
  // gives 33.33 and then 33; 1 of 8 gives 12.5 and then 12.
  const double value = std::nearbyint(part / whole * 100.0);
  // Results beyond the int range also give 0, so the cast below stays in range.
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return 0;
  return static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Unit state.

TInstallUnitState& InstallUnitState() {
  // Gives the process's instance; FindInstallUnitState below may return nullptr, which
  // LeaveUnitList checks.
  return ProcessObject<TInstallUnitState>();
}

TInstallUnitState* FindInstallUnitState() {
  return FindProcessObject<TInstallUnitState>();
}

// ---------------------------------------------------------------------------
// TInstallContainer.

// A walk over a container's helpers: it goes over the list as it stood when
// the walk began (shared, not copied, while the list does not change) and
// skips the helpers that have been removed since. Walks nest.
struct TInstallContainer::THelperWalk {
  // Pushes this walk on the container's stack of active walks and the destructor pops it, so walks
  // must end in reverse order of their start, as scope nesting gives.
  THelperWalk(TInstallContainer* container, const QList<TInstallObject*>& list)
      : owner(container), helpers(list), outer(container->walks_) {
    container->walks_ = this;
  }
  ~THelperWalk() { owner->walks_ = outer; }
  THelperWalk(const THelperWalk&) = delete;
  THelperWalk& operator=(const THelperWalk&) = delete;
  // The empty check skips the set lookup in the usual case where no helper left during the walk.
  bool Gone(TInstallObject* helper) const { return !removed.isEmpty() && removed.contains(helper); }

  TInstallContainer* owner;
  // Held by value: the QList copy shares data until the container's list changes, so later inserts
  // and removals leave this walk's list as it stood.
  const QList<TInstallObject*> helpers;
  THelperWalk* outer;
  // Filled by RemoveHelper, and emptied again for a helper that AddHelper puts back, in every
  // nested walk.
  QSet<TInstallObject*> removed;
};

TInstallContainer::TInstallContainer(TComponent* owner) : TComponent(owner) {
  // While the owner is being read from a form file, its own specifiers are
  // still to come: they are made (where missing) in Loaded instead.
  if (IsFormOrDataModule(owner) && !owner->ComponentState().Contains(csLoading) &&
      FindPathSpecifierList() != nullptr) {
    // Only for a form or data module owner already read and with a path specifier list present;
    // otherwise Loaded does it.
    CreateStandardSpecifiers(owner, true);
  }
  TInstallUnitState& state = InstallUnitState();
  // The unit list is what LeaveUnitList walks to tell the other containers, and its size bounds
  // ChainHolds.
  state.containers.append(this);
  // A new object at the address of one that left is no longer gone.
  if (state.destructionWalks > 0) state.leftDuringWalk.remove(this);
}

TInstallContainer::~TInstallContainer() {
  // LeaveUnitList is guarded by leftUnitList_, so this call after BeforeDestruction or the
  // TInstallObject destructor does nothing.
  LeaveUnitList();
}

void TInstallContainer::BeforeDestruction() {
  // Leaving before TComponent's own teardown lets the other containers drop this one while it is
  // still whole.
  LeaveUnitList();
  TComponent::BeforeDestruction();
}

void TInstallContainer::LeaveUnitList() {
  if (leftUnitList_) return;
  leftUnitList_ = true;
  TInstallUnitState* state = FindInstallUnitState();
  if (state != nullptr) {
    // A ContainerDestroyed handler may free other containers: the walk goes
    // over the list as it stood and skips those that have left meanwhile.
    const QList<TInstallContainer*> others = state->containers;
    // Counts nested destruction walks: a ContainerDestroyed handler that frees another container
    // starts a walk inside this one.
    ++state->destructionWalks;
    try {
      // Backward over the snapshot, so the newest containers hear first.
      for (qsizetype i = others.size() - 1; i >= 0; --i) {
        TInstallContainer* other = others[i];
        // Skips containers that left during any running walk, whose pointers in the snapshot may
        // no longer be live.
        if (other == this || state->leftDuringWalk.contains(other)) continue;
        other->ContainerDestroyed(this);
      }
    } catch (...) {
      // The count must drop on an exception too, or leftDuringWalk would never be cleared.
      EndDestructionWalk(*state);
      throw;
    }
    EndDestructionWalk(*state);
  }
  // Drops the helper and dialog lists without telling the helpers, and marks the dialog cache
  // stale.
  helpers_.clear();
  dialogs_.clear();
  dialogsKnown_ = false;
  if (state != nullptr) {
    // Containers mostly go newest first: look from the end.
    const qsizetype at = state->containers.lastIndexOf(this);
    if (at >= 0) state->containers.removeAt(at);
    // Recorded only while some walk is running, so those walks skip this address.
    if (state->destructionWalks > 0) state->leftDuringWalk.insert(this);
  }
}

void TInstallContainer::SetInstallTypes(TInstallTypeSet value) {
  // An empty set becomes {itAlways}; adding itAlways to a set without it makes the set {itAlways}
  // alone; otherwise itAlways is dropped when other types come with it. Example: from {itFull},
  // setting {itFull, itAlways} gives {itAlways}; from {itAlways}, setting {itAlways, itCompact}
  // gives {itCompact}.
  const TInstallTypeSet always{itAlways};
  if (value.Empty()) {
    value = always;
  } else if (value.Contains(itAlways) && !installTypes_.Contains(itAlways)) {
    value = always;
  } else if (!(value - always).Empty()) {
    value = value - always;
  }
  installTypes_ = value;
}

void TInstallContainer::SetDestDir(const QString& value) {
  destDir_ = value;
}

void TInstallContainer::SetDestDirType(TCustomPathSpecifier* value) {
  // Marked assigned even for nullptr; TInstallObject::Loaded checks DestDirTypeAssigned() before
  // clearing the specifier.
  destDirTypeAssigned_ = true;
  if (!IsLoading() && value != nullptr) value->CheckComponent(this);
  StoreDestDirType(value);
}

void TInstallContainer::StoreDestDirType(TCustomPathSpecifier* value) {
  // Moves the free notification from the old specifier to the new one, so Notification can clear
  // the pointer when the specifier is freed.
  if (destDirType_ == value) return;
  if (destDirType_ != nullptr) destDirType_->RemoveFreeNotification(this);
  destDirType_ = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TInstallContainer::SetOrder(int value) {
  // While loading, the value is stored as read; the container sorts by it when the object is
  // added.
  if (IsLoading()) {
    order_ = value;
    return;
  }
  auto* self = dynamic_cast<TInstallObject*>(this);
  TInstallContainer* container = ContainerOf();
  if (value == order_ || container == nullptr || self == nullptr) return;
  // Removing and adding again moves the object to its new place; AddHelper then renumbers, so the
  // stored Order ends as the object's index among helpers of its type, not the value given.
  container->RemoveHelper(self);
  order_ = value;
  container->AddHelper(self);
}

int TInstallContainer::FileContainerCount() {
  int count = 0;
  for (TInstallObject* h : helpers_)
    if (AsContainer(h)->AsFileContainer() != nullptr) ++count;
  return count;
}

TFileContainer* TInstallContainer::GetFileContainer(int index) {
  int seen = 0;
  for (TInstallObject* h : helpers_) {
    if (TFileContainer* fc = AsContainer(h)->AsFileContainer()) {
      // A negative index never matches, so it falls through to RaiseBadComp with the number of
      // file containers found.
      if (index >= 0 && seen == index) return fc;
      ++seen;
    }
  }
  RaiseBadComp(index, seen);
}

void TInstallContainer::ContainerDestroyed(TInstallContainer* container) {
  // A helper is dropped when its Container link names this container or when the list still holds
  // it, so it also goes when its link was already cleared.
  if (helpers_.isEmpty()) return;
  auto* object = dynamic_cast<TInstallObject*>(container);
  if (object != nullptr && object->ContainerOf() == this) {
    RemoveHelper(object);
  } else if (object != nullptr && helpers_.contains(object)) {
    RemoveHelper(object);
  }
}

void TInstallContainer::ShowStatusMessage(const QString& text) {
  // The text reaches the dialog helpers as a TMessageParameter with the scShowStatus code.
  TMessageParameter param;
  param.Message = text;
  BroadcastMessage(this, scShowStatus, &param);
}

void TInstallContainer::HideStatusMessage() {
  BroadcastMessage(this, scHideStatus, nullptr);
}

// Empty by default; subclasses override it to react to information sent by their helpers.
void TInstallContainer::DoInformationEventControl(TInstallContainer*, int, TObject*) {}

void TInstallContainer::HandleMessage(TInstallContainer*, int, TObject*) {}

namespace {

// Folder names do not end in blanks: a script's "/Trovaly " names the
// folder "Trovaly", as the file systems the scripts were written for read it.
QString WithoutTrailingBlanks(const QString& path) {
  QStringList parts = path.split(PathDelim);
  for (QString& part : parts) {
    while (part.endsWith(QLatin1Char(' '))) part.chop(1);
  }
  return parts.join(PathDelim);
}

}  // namespace

QString TInstallContainer::GetExpandedDestDir() {
  // Without a specifier DestDir stands alone; with one, the specifier's path for this container
  // goes in front, with no separator added between them.
  if (destDirType_ == nullptr) return RemoveBackslash(WithoutTrailingBlanks(destDir_));
  return RemoveBackslash(WithoutTrailingBlanks(destDirType_->PathFor(this) + destDir_));
}

int TInstallContainer::GetRegisteredType() const {
  // A base container has no registered type: every class put in a container must override this,
  // and AddHelper calls it before changing anything.
  throw IEInstallContainer(QString::fromLatin1(kTextNoRegisteredType));
}

int TInstallContainer::InsertPosition(const TInstallObject* helper) const {
  // A TINSTALLCDE helper, matched by class name in any case, always goes to the front, ahead of
  // the type order.
  if (helper->ClassName().compare(QLatin1String(kInstallCdeClass), Qt::CaseInsensitive) == 0)
    return 0;
  for (int i = 0; i < HelperCount(); ++i) {
    if (ComesBefore(helper, helpers_[i])) return i;
  }
  return HelperCount();
}

void TInstallContainer::AddHelper(TInstallObject* helper) {
  if (helper == nullptr) throw IEInstallContainer(QString::fromLatin1(kTextBlankHelper), {Name()});
  // The helper may not be this container nor stand above it; nor may it
  // lead, through its own containers, back to itself.
  const TInstallContainer* asContainer = helper;
  // Refuses when the helper is this container or any container above it, and when the helper's own
  // Container chain leads back to it.
  if (ChainHolds(this, asContainer) || ChainHolds(helper->Container(), asContainer))
    throw IEInstallContainer(QString::fromLatin1(kTextCircular));
  // A class without a registered type raises here, before anything changes.
  helper->GetRegisteredType();
  const int position = InsertPosition(helper);
  // Clearing dialogsKnown_ makes the next broadcast rebuild its dialog list.
  helpers_.insert(position, helper);
  dialogsKnown_ = false;
  // A helper put back during a walk is no longer skipped by that walk or by the walks around it.
  for (THelperWalk* walk = walks_; walk != nullptr; walk = walk->outer) walk->removed.remove(helper);
  // During loading the Order values are left as read.
  if (!IsLoading()) RenumberHelpers();
}

void TInstallContainer::RemoveHelper(TInstallObject* helper) {
  if (helper == nullptr) return;
  // removeAll drops every copy of the pointer; nullptr is ignored above.
  helpers_.removeAll(helper);
  dialogsKnown_ = false;
  for (THelperWalk* walk = walks_; walk != nullptr; walk = walk->outer) walk->removed.insert(helper);
  if (!IsLoading()) RenumberHelpers();
}

void TInstallContainer::RenumberHelpers() {
  int counter = 0;
  int previousType = 0;
  for (int i = 0; i < HelperCount(); ++i) {
    const int type = helpers_[i]->GetRegisteredType();
    // Orders restart at 0 for each run of one registered type: types 1,1,2,2,2 get orders
    // 0,1,0,1,2.
    if (i == 0 || type != previousType) counter = 0;
    // order_ is set directly, not through SetOrder, which would move the helper again.
    static_cast<TInstallContainer*>(helpers_[i])->order_ = counter++;
    previousType = type;
  }
}

TInstallObject* TInstallContainer::GetHelper(int index) const {
  if (index < 0 || index >= HelperCount())
    throw IEInstallContainer(QString::fromLatin1(kTextBadHelperIndex), {Name(), index});
  return helpers_[index];
}

void TInstallContainer::RaiseBadComp(int index, int componentType) const {
  throw IEInstallContainer(QString::fromLatin1(kTextBadComp), {index, componentType});
}

void TInstallContainer::BroadcastMessage(TInstallContainer* sender, int code, TObject* param) {
  // The dialog list is cached and rebuilt only after AddHelper, RemoveHelper or LeaveUnitList mark
  // it stale.
  if (!dialogsKnown_) {
    dialogs_.clear();
    for (TInstallObject* h : helpers_)
      if (h->GetRegisteredType() == rtDialog) dialogs_.append(h);
    dialogsKnown_ = true;
  }
  // A dialog helper's page may free helpers: the walk skips the gone.
  THelperWalk walk(this, dialogs_);
  // Each dialog helper gets the code in helper order; any helper removed by an earlier handler is
  // skipped.
  for (TInstallObject* h : walk.helpers) {
    if (!walk.Gone(h)) h->HandleMessage(sender, code, param);
  }
}

bool TInstallContainer::IsSelectedForInstall(TInstallContainer* object) const {
  if (object == nullptr || !object->Include()) return false;
  const TInstallType current = object->CurrentInstallType();
  const TInstallTypeSet types = object->InstallTypes();
  // Example: current itCompact with types {itFull} is not selected; current itCustom selects the
  // object whatever its types.
  return current == itAlways || current == itCustom || types.Contains(itAlways) ||
         types.Contains(current);
}

void TInstallContainer::SendInformation(int code, TObject* po) {
  if (TInstallContainer* container = ContainerOf())
    container->DoInformationEventControl(this, code, po);
}

void TInstallContainer::Process() {
  try {
    // OnBeforeProcess and scBeforeProcess reach even an excluded object, scStartProcessing only an
    // included one, and the helpers, the uninstall entry and the after steps only one selected for
    // the current install type.
    if (OnBeforeProcess) OnBeforeProcess(this);
    BroadcastMessage(this, scBeforeProcess, nullptr);
    if (!include_) return;
    BroadcastMessage(this, scStartProcessing, nullptr);
    if (!IsSelectedForInstall(this)) return;
    ProcessHelpers();
    processed_ = true;
    // The uninstall key is the fixed base plus the product name, written only when an install
    // component exists; the base class writes nothing.
    if (TCustomInstall* install = CurrentInstall()) {
      WriteUninstallInfo(QString::fromLatin1(kUninstallKeyBase) +
                         install->Information()->ProductName());
    }
    if (OnAfterProcess) OnAfterProcess(this);
    BroadcastMessage(this, scAfterProcess, nullptr);
  } catch (const EAbort&) {
    // Ends this object's processing only; the run goes on with the next.
  }
}

void TInstallContainer::ProcessHelpers() {
  // Marked processed before the helpers run, so each helper already sees it set.
  processed_ = true;
  // A helper's processing may remove helpers: the walk skips the gone.
  THelperWalk walk(this, helpers_);
  for (TInstallObject* h : walk.helpers) {
    if (walk.Gone(h)) continue;
    // Helpers that are not Processable are passed over without a call.
    if (h->Processable()) h->Process();
  }
}

void TInstallContainer::WriteUninstallInfo(const QString&) {}

void TInstallContainer::Loaded() {
  TComponent::Loaded();
  // Now that the form file's own components exist, the standard specifiers
  // it lacks are made; those it holds are found.
  TComponent* owner = Owner();
  if (IsFormOrDataModule(owner) && FindPathSpecifierList() != nullptr)
    CreateStandardSpecifiers(owner, true);
}

void TInstallContainer::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clears a freed specifier so GetExpandedDestDir does not reach a freed object.
  if (operation == opRemove && component != nullptr && component == destDirType_)
    destDirType_ = nullptr;
}

void TInstallContainer::DeclareProperties(TClassBuilder<TInstallContainer, TComponent>& b) {
  b.Property("DestDir", &TInstallContainer::DestDir, &TInstallContainer::SetDestDir);
  b.Property("DestDirType", &TInstallContainer::DestDirType, &TInstallContainer::SetDestDirType);
  // Defaults: Include true, InstallTypes {itAlways}, Order -1, which places an object after all of
  // its type.
  b.Property("Include", &TInstallContainer::Include, &TInstallContainer::SetInclude).Default(true);
  b.Property("InstallTypes", &TInstallContainer::InstallTypes, &TInstallContainer::SetInstallTypes,
             kInstallTypeIdents)
      .Default(TInstallTypeSet{itAlways});
  b.Property("Order", &TInstallContainer::Order, &TInstallContainer::SetOrder).Default(-1);
  b.Event("OnAfterProcess", &TInstallContainer::OnAfterProcess);
  b.Event("OnBeforeProcess", &TInstallContainer::OnBeforeProcess);
}

// ---------------------------------------------------------------------------
// TInstallObject.

TInstallObject::TInstallObject(TComponent* owner) : TInstallContainer(owner) {}

// Still an install object here, so its container recognises and drops it.
TInstallObject::~TInstallObject() {
  // Leaving here, while still a TInstallObject, lets ContainerDestroyed's dynamic_cast find it;
  // the base destructor's later call then does nothing.
  LeaveUnitList();
}

void TInstallObject::SetContainer(TInstallContainer* value) {
  // Marked even when the value is unchanged, for Loaded.
  containerAssigned_ = true;
  if (value == container_) return;
  // AddHelper may refuse; then nothing has changed.
  if (value != nullptr) value->AddHelper(this);
  if (container_ != nullptr) container_->RemoveHelper(this);
  container_ = value;
  if (IsLoading()) return;
  if (value != nullptr) {
    // Joined to a container outside loading, the object takes the standard container-destination
    // specifier and an empty DestDir.
    StoreDestDirType(StandardPathSpecList().FindFirst<TpsContainerDestDir>());
    SetDestDir(QString());
  } else if (dynamic_cast<TpsContainerDestDir*>(DestDirType()) != nullptr) {
    StoreDestDirType(nullptr);
  }
}

void TInstallObject::SetInstallType(TInstallType value) {
  // Helpers are set first, recursively through their own helpers, then this object.
  for (int i = 0; i < HelperCount(); ++i) GetHelper(i)->SetInstallType(value);
  SetCurrentInstallType(value);
}

void TInstallObject::ContainerDestroyed(TInstallContainer* container) {
  TInstallContainer::ContainerDestroyed(container);
  // Only the going of its own container clears the link; the base call above already dropped any
  // helper that went.
  if (container != nullptr && container == container_) {
    // The container is going: it no longer holds this object.
    container_ = nullptr;
    if (!IsLoading() && dynamic_cast<TpsContainerDestDir*>(DestDirType()) != nullptr)
      StoreDestDirType(nullptr);
  }
}

void TInstallObject::Loaded() {
  TInstallContainer::Loaded();
  // After reading, a link marked pending but never assigned is cleared, the destination type
  // likewise, and both pending flags are reset.
  if (containerPending_ && !containerAssigned_) SetContainer(nullptr);
  if (DestDirTypePending() && !DestDirTypeAssigned()) StoreDestDirType(nullptr);
  containerPending_ = false;
  SetDestDirTypePending(false);
}

void TInstallObject::DeclareProperties(TClassBuilder<TInstallObject, TInstallContainer>& b) {
  b.Property("Container", &TInstallObject::Container, &TInstallObject::SetContainer);
}

// ---------------------------------------------------------------------------

TDistributeType GetDistributeType() {
  // dtTraditionalNet when no install component exists.
  if (TCustomInstall* install = CurrentInstall()) return install->DistributeType();
  return dtTraditionalNet;
}

bool IsFormOrDataModule(const TComponent* component) {
  if (component == nullptr) return false;
  // Data modules are found by type, forms by a class name along the parent chain.
  if (dynamic_cast<const TDataModule*>(component) != nullptr) return true;
  // Forms are window classes, out of this library's reach: known by name.
  for (const TMetaClass* meta = FindMetaClass(*component); meta != nullptr;
       meta = meta->ClassParent()) {
    const QString name = meta->ClassName();
    if (name == QLatin1String("TForm") || name == QLatin1String("TCustomForm") ||
        name == QLatin1String("TDataModule"))
      return true;
  }
  return false;
}
