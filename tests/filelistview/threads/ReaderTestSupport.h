// What the reader tests share: running the GUI side until the readers end.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <string>
#include <vector>

#include "common/TestApp.h"
#include "filelistview/FileListReaders.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

namespace reader_test {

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

// Adds items as adding does: slots first, then the readers. Sizes count up.
inline void AddItems(TFileListViewState& AState, const std::vector<std::string>& APaths) {
  AState.BeginUpdate();
  for (const std::string& path : APaths) {
    TFileListViewItem item;
    item.FileName = path;
    item.Name = path.substr(path.rfind('/') + 1);
    item.TypeStr = UTF8UpperCase(ExtractFileExtNoDot(path));
    item.FileType = ExtensionToFileType(item.TypeStr);
    item.Size = static_cast<int64_t>(AState.Items.size());
    AState.CreateInfoSlots(item);
    AState.Items.push_back(item);
  }
  AState.EndUpdate();
}

}  // namespace reader_test
