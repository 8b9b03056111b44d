// The checksum columns of the file list view: the algorithms the shown
// columns ask for, the checksum reader's jobs in size bands (small files
// first, only missing checksums), the hashing and copying of one job, which
// the synchronous fill shares, and the checksum reader thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "filelistview/FileListReaders.h"
#include "filelistview/KelmFileListView.h"
#include "filelistview/KelmFileListViewTypes.h"

// A checksum to compute: the identifier of CalcFileHash and the record's slot.
struct TFileListViewCheckSumAlgorithm {
  int32_t ID = 0;
  int32_t Slot = 0;
  bool operator==(const TFileListViewCheckSumAlgorithm&) const = default;
};
using TFileListViewCheckSumAlgorithms = std::vector<TFileListViewCheckSumAlgorithm>;

// One file of the checksum reader. It carries the record's texts of the
// chosen slots that are known already; an empty text is still to compute.
struct TFileListViewCheckSumTempInfo {
  std::array<std::string, FileListCheckSumSlotCount> CheckSums;
  std::string FileName;
  int32_t InfoIndex = 0;  // in CheckSumInfos
  bool Done = false;      // every chosen checksum has been handled
};
using TFileListViewCheckSumTempInfoArray = std::vector<TFileListViewCheckSumTempInfo>;

// The slot of a checksum column kind (0 MD5 .. 7 SHA512); -1 for other kinds.
int32_t CheckSumSlotOfColumn(TFileListViewColumnType AColumnType);
// The algorithm identifier of a slot (5003, 2001, 2002, 7001 .. 7005).
int32_t CheckSumAlgorithmOfSlot(int32_t ASlot);

// One pair per shown checksum column, in display order.
TFileListViewCheckSumAlgorithms CheckSumAlgorithmsOfColumns(const TFileListViewColumnInfos& AInfos,
                                                            const TIntArray& AVisibleColumns);

// The half-open size band of a file: 0 for [0, 100000), 1 [100000, 1000000),
// 2 [1e6, 1e7), 3 [1e7, 1e8), 4 [1e8, 5e8), 5 [5e8, 1e9), 6 from 1e9 up;
// -1 for a negative size.
int32_t CheckSumSizeBand(int64_t ASize);

// The first item to look at: 0 with AFromFirstItem, else the first of the
// run of items at the end of the list that have no checksum record yet; -1
// when there is none (or no item).
int32_t FindCheckSumStartIndex(const TFileListViewItems& AItems, bool AFromFirstItem);

// The jobs of the items from AFirst on: band by band from small to large
// files, list order within a band except that the items from AVisibleFirst to
// AVisibleLast (the rows in view; none when AVisibleFirst < 0) go first. An
// item without a record (-1) gets a new empty record appended to AInfos and a
// job; an item with a record gets a job only when a chosen slot is empty, and
// the job carries the record's known texts. Folders and negative sizes get
// neither. Allocates nothing per item when nothing is missing.
TFileListViewCheckSumTempInfoArray BuildCheckSumJobs(
    TFileListViewItems& AItems, TFileListViewCheckSumInfos& AInfos,
    const TFileListViewCheckSumAlgorithms& AAlgorithms, int32_t AFirst,
    int32_t AVisibleFirst = -1, int32_t AVisibleLast = -1);

// Computes the job's missing checksums in one pass over the file through
// ACalc (CalcFileHashes when empty) and marks it done. A file that is gone or
// cannot be read, or a calculation that raises, leaves them empty (done all
// the same); a set AAbort leaves the job not done.
void ComputeCheckSumJob(TFileListViewCheckSumTempInfo& AJob,
                        const TFileListViewCheckSumAlgorithms& AAlgorithms,
                        const std::atomic<bool>& AAbort, const TFileListViewCheckSumFunc& ACalc = {});

// The job's texts of the chosen slots move into its record (the job is not
// needed again: a batch hands each finished job over once); a record index
// outside AInfos is dropped.
void MoveCheckSumJob(TFileListViewCheckSumTempInfo& AJob,
                     const TFileListViewCheckSumAlgorithms& AAlgorithms,
                     TFileListViewCheckSumInfos& AInfos);

// The checksum reader: works through its jobs on its own thread, looks at the
// clock after every job, and hands over only the jobs finished since its last
// batch, moving their texts: the GUI thread's share grows with the new work,
// not with the list.
class TCheckSumReaderThread final : public TFileListReaderThread {
 public:
  TCheckSumReaderThread(std::shared_ptr<TFileListReaderChannel> AChannel, uint32_t AGeneration,
                        TFileListReaderClock AClock, TFileListViewCheckSumTempInfoArray AJobs,
                        TFileListViewCheckSumAlgorithms AAlgorithms, TFileListViewCheckSumFunc ACalc);

  int32_t JobCount() const override { return static_cast<int32_t>(FJobs.size()); }
  void CopyResults(TFileListViewState& AView) override;
  void DropResults() override;

 protected:
  void ReadJob(int32_t AIndex) override;
  bool HasResults() const override;
  bool IsBatchPoint(int32_t /*AIndex*/) const override { return true; }

 private:
  TFileListViewCheckSumTempInfoArray FJobs;
  const TFileListViewCheckSumAlgorithms FAlgorithms;
  const TFileListViewCheckSumFunc FCalc;
  size_t FFinished = 0;  // jobs done, from the first; written by the reader
  size_t FCopied = 0;    // of those, handed over
};
