// What the reader tests share: running the GUI side until the readers end.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "common/TestApp.h"
#include "filelistview/FileListReaders.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

namespace reader_test {

// The application exists before any reader starts (it is not made while threads run).
class TAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { test_app::Ensure<QCoreApplication>(); }
};
inline ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

// A clock that moves only when a read double moves it.
struct TTestClock {
  std::atomic<int64_t> Milliseconds{0};
  TFileListReaderClock Function() {
    return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(Milliseconds.load())); };
  }
};

// Holds a reader inside its first read until the test opens it.
class TGate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(FLock);
    FArrived = true;
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FOpen; });
  }
  void AwaitArrival() {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FArrived; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FArrived = false;
  bool FOpen = false;
};

// Runs the GUI side until every reader has made its done call and its thread
// object is gone. A reader that never ends fails here instead of hanging.
inline void RunUntilReadersEnd(const TFileListViewState& AState) {
  test_app::Ensure<QCoreApplication>();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!AState.IsReadingOutDone() || TFileListReaderThread::LiveCount() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "a reader never ended";
  }
}

// Adds items as adding does: slots first, then the readers. Sizes count up
// unless given.
inline void AddItems(TFileListViewState& AState, const std::vector<std::string>& APaths,
                     const std::vector<int64_t>& ASizes = {}) {
  AState.BeginUpdate();
  for (size_t i = 0; i < APaths.size(); ++i) {
    const std::string& path = APaths[i];
    TFileListViewItem item;
    item.FileName = path;
    item.Name = path.substr(path.rfind('/') + 1);
    item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(path));
    item.FileType = ExtensionToFileType(item.TypeStr);
    item.Size = i < ASizes.size() ? ASizes[i] : static_cast<int64_t>(AState.Items.size());
    AState.CreateInfoSlots(item);
    AState.Items.push_back(item);
  }
  AState.EndUpdate();
}

// A view state whose rows in view the test sets (none while VisibleFirst < 0).
class TVisibleRowsState : public TFileListViewState {
 public:
  int32_t VisibleFirst = -1, VisibleLast = -1;

 protected:
  bool VisibleItemRange(int32_t& AFirst, int32_t& ALast) const override {
    AFirst = VisibleFirst;
    ALast = VisibleLast;
    return VisibleFirst >= 0;
  }
};

// "/r/<prefix><i><suffix>" for i from 0.
inline std::vector<std::string> Paths(const std::string& APrefix, int ACount,
                                      const std::string& ASuffix = "") {
  std::vector<std::string> paths;
  for (int i = 0; i < ACount; ++i) paths.push_back("/r/" + APrefix + std::to_string(i) + ASuffix);
  return paths;
}

// Removes every item as a removal does.
inline void EmptyTheList(TFileListViewState& AState) {
  AState.Items.clear();
  AState.DeletionDone();
  AState.UpdateItemCount();
}

}  // namespace reader_test
