#pragma once
// One run of a product at a time: a setup run, the uninstaller and the
// login runner of a product hold its lock while they work.
//
// The lock is a file $XDG_DATA_HOME/qx/locks/<name>.lock (the folder 0700,
// the file 0600, made and opened without following a link), held with
// flock for the holder's life: a holder that is killed frees it. <name> is
// the product name case-folded and percent-encoded (a long one hashed);
// the file holds the name as given. Lock files stay, so the runner finds
// every product that ever ran.
//
// Within one process a product's lock is held once: a second take in a
// process that holds it already (or that was handed it at its start by a
// holder, HandDown) shares it. A shared lock is let go by its last holder.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TProductLock;

struct TProductLocks {
  std::vector<std::unique_ptr<TProductLock>> held;
  // Products whose lock another process holds.
  QStringList busy;
};

class TProductLock {
 public:
  TProductLock(const TProductLock&) = delete;
  TProductLock& operator=(const TProductLock&) = delete;
  ~TProductLock();
  const QString& Product() const { return product_; }
  // Programs started from now on hold the lock with this process (the
  // runner's resumed setups), until they end.
  void HandDown();

 private:
  friend std::unique_ptr<TProductLock> TryLockProduct(const QString& product);
  friend TProductLocks LockEveryProduct(bool handDown);
  TProductLock(int fd, const QString& product) : fd_(fd), product_(product) {}
  // Takes the lock of the file at path; nullptr when another process holds
  // it. Raises EInOutError.
  static std::unique_ptr<TProductLock> TakeAt(const QString& path, const QString& product);
  int fd_ = -1;
  QString product_;
};

// $XDG_DATA_HOME/qx/locks.
QString ProductLockFolder();
// The lock file of product.
QString ProductLockPath(const QString& product);

// Takes product's lock without waiting; nullptr when another process holds
// it. Raises EInOutError when the lock file cannot be made or opened.
std::unique_ptr<TProductLock> TryLockProduct(const QString& product);

// Takes the lock of every product whose lock file is there, without
// waiting; handDown: each one taken is handed down (HandDown). Never raises:
// a lock file that cannot be opened counts as busy.
TProductLocks LockEveryProduct(bool handDown);
