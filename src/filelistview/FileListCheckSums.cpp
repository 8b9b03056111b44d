/*
 * Finds which checksums the shown columns need, builds one job per file that still lacks one,
 * hashes each job and moves its texts into the view's checksum records. Slots tie these steps
 * together: a column kind's offset from the MD5 kind is its slot, a slot picks an algorithm
 * identifier from kSlotAlgorithms, and records and jobs both keep their texts in arrays indexed by
 * slot. StartCheckSumReader builds the jobs on the calling thread, which is also where new records
 * are appended. It then either hands the jobs to a TCheckSumReaderThread or, without threads, runs
 * them at once through ComputeCheckSumsAtOnce. The reader moves finished jobs into CheckSumInfos
 * in job order, each job once, batch by batch through CopyResults.
 */
#include "filelistview/FileListCheckSums.h"

#include <algorithm>
#include <utility>

#include "filelistview/KelmFileListView.h"
#include "hashes/KelmCalcHash.h"

namespace {

// Indexed by slot, so slot 0 gets 5003 and slot 7 gets 7005; the order must follow the checksum
// column kinds from flvColCheckSumMD5 on, because CheckSumSlotOfColumn derives the slot from that
// order.
constexpr std::array<int32_t, FileListCheckSumSlotCount> kSlotAlgorithms = {
    5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};

// Upper bounds of the first six bands; the seventh has none.
constexpr std::array<int64_t, 6> kBandEnds = {100000,    1000000,   10000000,
                                              100000000, 500000000, 1000000000};
// Seven bands: one below each of the six ends, plus the open band above the last end, so every
// result of CheckSumSizeBand from 0 to 6 has a vector.
constexpr int32_t kBandCount = static_cast<int32_t>(kBandEnds.size()) + 1;

// Casts an int32_t index to size_t for subscripting the arrays in this file.
size_t Sz(int32_t AValue) { return static_cast<size_t>(AValue); }

// Every use in this file tests a slot with this before the slot indexes a CheckSums array, so an
// out-of-range slot is skipped.
bool ValidSlot(int32_t ASlot) { return ASlot >= 0 && ASlot < FileListCheckSumSlotCount; }

// True when any chosen, valid slot of the record holds an empty text; with no algorithms it is
// false, so such a record gets no job.
bool MissesChosen(const TFileListViewCheckSumInfo& AInfo,
                  const TFileListViewCheckSumAlgorithms& AAlgorithms) {
  return std::any_of(AAlgorithms.begin(), AAlgorithms.end(),
                     [&](const TFileListViewCheckSumAlgorithm& AAlgorithm) {
                       return ValidSlot(AAlgorithm.Slot) && AInfo.CheckSums[Sz(AAlgorithm.Slot)].empty();
                     });
}

}  // namespace

int32_t CheckSumSlotOfColumn(TFileListViewColumnType AColumnType) {
  // Relies on the checksum kinds running contiguously from MD5 to SHA2_512; for example,
  // flvColCheckSumCRC32, one kind after MD5, gives slot 1.
  if (AColumnType < flvColCheckSumMD5 || AColumnType > flvColCheckSumSHA2_512) return -1;
  return static_cast<int32_t>(AColumnType - flvColCheckSumMD5);
}

int32_t CheckSumAlgorithmOfSlot(int32_t ASlot) {
  // A slot outside the table gives 0 instead of reading past the array.
  return ValidSlot(ASlot) ? kSlotAlgorithms[Sz(ASlot)] : 0;
}

TFileListViewCheckSumAlgorithms CheckSumAlgorithmsOfColumns(const TFileListViewColumnInfos& AInfos,
                                                            const TIntArray& AVisibleColumns) {
  TFileListViewCheckSumAlgorithms result;
  for (int32_t i : AVisibleColumns) {
    // Column numbers that name no entry in AInfos are skipped; the result keeps the order of
    // AVisibleColumns, and a checksum column listed twice gives two equal pairs.
    if (i < 0 || Sz(i) >= AInfos.size()) continue;
    const int32_t slot = CheckSumSlotOfColumn(AInfos[Sz(i)].ColumnType);
    if (slot >= 0) result.push_back({CheckSumAlgorithmOfSlot(slot), slot});
  }
  return result;
}

int32_t CheckSumSizeBand(int64_t ASize) {
  if (ASize < 0) return -1;
  // upper_bound finds the first end above ASize, and its position is the band: 99999 gives band 0,
  // exactly 100000 gives band 1, and 2e9 passes all six ends and gives band 6.
  const auto end = std::upper_bound(kBandEnds.begin(), kBandEnds.end(), ASize);
  return static_cast<int32_t>(end - kBandEnds.begin());
}

int32_t FindCheckSumStartIndex(const TFileListViewItems& AItems, bool AFromFirstItem) {
  if (AItems.empty()) return -1;
  if (AFromFirstItem) return 0;
  int32_t first = -1;
  // Walks back from the last item while items have no record, leaving first at the earliest item
  // of that trailing run; if the last item already has a record, the loop stops at once and -1
  // comes back.
  for (size_t i = AItems.size(); i-- > 0 && AItems[i].CheckSumInfoIndex == flvInfoNone;)
    first = static_cast<int32_t>(i);
  return first;
}

TFileListViewCheckSumTempInfoArray BuildCheckSumJobs(
    TFileListViewItems& AItems, TFileListViewCheckSumInfos& AInfos,
    const TFileListViewCheckSumAlgorithms& AAlgorithms, int32_t AFirst, int32_t AVisibleFirst,
    int32_t AVisibleLast) {
  TFileListViewCheckSumTempInfoArray jobs;
  // With no algorithms or no start index, an empty list comes back and neither the items nor the
  // records are touched.
  if (AAlgorithms.empty() || AFirst < 0) return jobs;
  // A band's items in list order. A band runs only while some item lies at or
  // above its lower bound, which an item in it does: each item joins its band.
  std::array<std::vector<int32_t>, kBandCount> bands;
  // Counts the items that will need a new record, so AInfos grows by one reserve below instead of
  // step by step.
  size_t newRecords = 0;
  for (size_t i = Sz(AFirst); i < AItems.size(); ++i) {
    const TFileListViewItem& item = AItems[i];
    const int32_t band = CheckSumSizeBand(item.Size);
    // Folders and negative sizes get neither a job nor a record.
    if (item.IsFolder || band < 0) continue;
    const int32_t index = item.CheckSumInfoIndex;
    // An index outside AInfos counts as no record here, in line with the check in the second loop
    // that gives such an item a new record.
    const bool hasRecord = index >= 0 && Sz(index) < AInfos.size();
    if (hasRecord && !MissesChosen(AInfos[Sz(index)], AAlgorithms)) continue;
    newRecords += hasRecord ? 0 : 1;
    bands[Sz(band)].push_back(static_cast<int32_t>(i));
  }
  size_t count = 0;
  for (const auto& band : bands) count += band.size();
  // Fresh memory is what a long list's start costs most: no growing by steps.
  jobs.reserve(count);
  // Reserves exactly the appends made below, so the emplace_back calls in the loop stay within
  // this capacity.
  AInfos.reserve(AInfos.size() + newRecords);
  for (auto& band : bands) {
    // With a visible range, each band's rows in view move to its front, and both parts keep list
    // order; for example, band [3, 8, 20, 41] with rows 10..30 visible becomes [20, 3, 8, 41].
    if (AVisibleFirst >= 0)
      std::stable_partition(band.begin(), band.end(), [&](int32_t AItem) {
        return AItem >= AVisibleFirst && AItem <= AVisibleLast;
      });
    // Jobs are appended band after band, so the job order is the order of work: smaller files
    // first.
    for (int32_t i : band) {
      TFileListViewItem& item = AItems[Sz(i)];
      // A record index outside the array names nothing: the item gets a new one.
      if (item.CheckSumInfoIndex < 0 || Sz(item.CheckSumInfoIndex) >= AInfos.size()) {
        AInfos.emplace_back();
        item.CheckSumInfoIndex = static_cast<int32_t>(AInfos.size() - 1);
      }
      TFileListViewCheckSumTempInfo& job = jobs.emplace_back();
      job.FileName = item.FileName;
      job.InfoIndex = item.CheckSumInfoIndex;
      // Taken after any emplace_back for this item, so the reference points into AInfos as it now
      // stands.
      const TFileListViewCheckSumInfo& record = AInfos[Sz(job.InfoIndex)];
      // Copying the known texts means ComputeCheckSumJob hashes only the slots that are still
      // empty.
      for (const TFileListViewCheckSumAlgorithm& algorithm : AAlgorithms)
        if (ValidSlot(algorithm.Slot))
          job.CheckSums[Sz(algorithm.Slot)] = record.CheckSums[Sz(algorithm.Slot)];
    }
  }
  return jobs;
}

void ComputeCheckSumJob(TFileListViewCheckSumTempInfo& AJob,
                        const TFileListViewCheckSumAlgorithms& AAlgorithms,
                        const std::atomic<bool>& AAbort, const TFileListViewCheckSumFunc& ACalc) {
  // ids and targets stay parallel: the k-th computed text belongs in slot targets[k].
  std::vector<int32_t> ids, targets;
  for (const TFileListViewCheckSumAlgorithm& algorithm : AAlgorithms)
    if (ValidSlot(algorithm.Slot) && AJob.CheckSums[Sz(algorithm.Slot)].empty()) {
      ids.push_back(algorithm.ID);
      targets.push_back(algorithm.Slot);
    }
  // When nothing is missing, no file is opened and the job is just marked done.
  if (!ids.empty()) {
    std::vector<std::string> texts;
    try {
      // An empty ACalc falls back to CalcFileHashes; either one receives the file name, the
      // identifiers in slot order and the abort flag.
      texts = ACalc ? ACalc(AJob.FileName, ids, AAbort) : CalcFileHashes(AJob.FileName, ids, AAbort);
    } catch (...) {
      // Exists but cannot be opened: the slots stay empty, and a later start
      // from the first item tries again.
      texts.clear();
    }
    // Checked after the calculation: an aborted job keeps its slots and stays not done, so ReadJob
    // does not count it as finished.
    if (AAbort) return;
    // Stops at the shorter of texts and targets, so a short result fills only the first slots and
    // an empty one fills none; the job still ends done.
    for (size_t k = 0; k < texts.size() && k < targets.size(); ++k)
      AJob.CheckSums[Sz(targets[k])] = std::move(texts[k]);
  }
  AJob.Done = true;
}

void MoveCheckSumJob(TFileListViewCheckSumTempInfo& AJob,
                     const TFileListViewCheckSumAlgorithms& AAlgorithms,
                     TFileListViewCheckSumInfos& AInfos) {
  // A job whose index names no record is dropped without any write.
  if (AJob.InfoIndex < 0 || Sz(AJob.InfoIndex) >= AInfos.size()) return;
  TFileListViewCheckSumInfo& record = AInfos[Sz(AJob.InfoIndex)];
  // The job's strings are moved out, so each job must be handed over only once, which FCopied
  // ensures for the reader.
  for (const TFileListViewCheckSumAlgorithm& algorithm : AAlgorithms)
    if (ValidSlot(algorithm.Slot))
      record.CheckSums[Sz(algorithm.Slot)] = std::move(AJob.CheckSums[Sz(algorithm.Slot)]);
}

// ==== The reader

TCheckSumReaderThread::TCheckSumReaderThread(std::shared_ptr<TFileListReaderChannel> AChannel,
                                             uint32_t AGeneration, TFileListReaderClock AClock,
                                             TFileListViewCheckSumTempInfoArray AJobs,
                                             TFileListViewCheckSumAlgorithms AAlgorithms,
                                             TFileListViewCheckSumFunc ACalc)
    : TFileListReaderThread(std::move(AChannel), flvReaderCheckSums, AGeneration,
                            std::move(AClock)),
      FJobs(std::move(AJobs)),
      FAlgorithms(std::move(AAlgorithms)),
      FCalc(std::move(ACalc)) {}

void TCheckSumReaderThread::ReadJob(int32_t AIndex) {
  TFileListViewCheckSumTempInfo& job = FJobs[Sz(AIndex)];
  // Passes the reader's Abort flag so that the calculation sees an abort.
  ComputeCheckSumJob(job, FAlgorithms, Abort, FCalc);
  // Jobs finish in order; one cut short by an abort is not handed over.
  if (job.Done) FFinished = Sz(AIndex) + 1;
}

// Results are waiting while the copy mark trails the finish mark.
bool TCheckSumReaderThread::HasResults() const { return FCopied < FFinished; }

void TCheckSumReaderThread::CopyResults(TFileListViewState& AView) {
  // Only the jobs finished since the last batch: the same records as copying
  // all finished jobs again, at a cost in proportion to the new work.
  for (; FCopied < FFinished; ++FCopied)
    MoveCheckSumJob(FJobs[FCopied], FAlgorithms, AView.CheckSumInfos);
}

// Drops the waiting batch by moving the copy mark up; those jobs stay in FJobs but never reach the
// records.
void TCheckSumReaderThread::DropResults() { FCopied = FFinished; }

// ==== The starter

void TFileListViewState::StartCheckSumReader(bool AFromFirstItem) {
  // Each exit after the MayStartReader check either reports nothing to read or starts a thread.
  const auto nothingToDo = [&] { NothingToRead(flvReaderCheckSums); };
  if (!MayStartReader(flvReaderCheckSums)) return;
  const int32_t first = FindCheckSumStartIndex(Items, AFromFirstItem);
  if (first < 0) return nothingToDo();
  // Without threads, the checksums are computed here, and the reader then reports nothing left to
  // read.
  if (!UseThreads) {
    ComputeCheckSumsAtOnce(first);
    return nothingToDo();
  }
  TFileListViewCheckSumAlgorithms algorithms =
      CheckSumAlgorithmsOfColumns(ColumnInfos, VisibleColumns);
  int32_t visibleFirst = -1, visibleLast = -1;
  // A false result means no rows are in view; a visibleFirst of -1 turns off the visible-first
  // order in BuildCheckSumJobs.
  if (!VisibleItemRange(visibleFirst, visibleLast)) visibleFirst = -1;
  TFileListViewCheckSumTempInfoArray jobs =
      BuildCheckSumJobs(Items, CheckSumInfos, algorithms, first, visibleFirst, visibleLast);
  if (jobs.empty()) return nothingToDo();
  // The jobs and algorithms move into the thread, together with the reader's current generation.
  StartReaderThread(new TCheckSumReaderThread(ReaderHost().Channel(),
                                              Readers[flvReaderCheckSums].Generation,
                                              ReaderClock, std::move(jobs), std::move(algorithms),
                                              ReadFuncs.CheckSums));
}

void TFileListViewState::ComputeCheckSumsAtOnce(int32_t AFirst) {
  // As the other kinds are read in this mode: on this thread, at once.
  const TFileListViewCheckSumAlgorithms algorithms =
      CheckSumAlgorithmsOfColumns(ColumnInfos, VisibleColumns);
  // No visible range is passed, so the jobs run in band order only.
  TFileListViewCheckSumTempInfoArray jobs =
      BuildCheckSumJobs(Items, CheckSumInfos, algorithms, AFirst);
  // A flag that is never set, so every job here ends done.
  const std::atomic<bool> never{false};
  for (TFileListViewCheckSumTempInfo& job : jobs) {
    ComputeCheckSumJob(job, algorithms, never, ReadFuncs.CheckSums);
    // Each job moves into its record right after it is computed.
    MoveCheckSumJob(job, algorithms, CheckSumInfos);
  }
  // Repaints only when at least one job existed.
  if (!jobs.empty()) Repaint();
}
