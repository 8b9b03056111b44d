// The view's side of the readers: starters, hand-overs, done calls and progress.
#include <algorithm>
#include <utility>

#include "filelistview/FileListReaders.h"
#include "filelistview/FileListRoutines.h"
#include "filelistview/KelmFileListView.h"

// What a starter of one information kind needs to know about it.
template <class TInfo>
struct TFileListStarterKind {
  // Index into Readers for this kind's state, and the kind handed to the reader thread.
  TFileListViewReaderKind Kind;
  // Items for which this returns false are passed over, both when looking for the first item to
  // read and when gathering jobs.
  bool (*Considered)(const TFileListViewItem& AItem);
  // Field of the item holding the index of its record in Infos, or NoRecord while no record has
  // been made for it.
  int32_t TFileListViewItem::*IndexField;
  int32_t NoRecord;  // the index value of an item whose record does not exist yet
  // The view's record list; the thread also gets this member pointer, so it knows which list its
  // results go to.
  std::vector<TInfo> TFileListViewState::*Infos;
  // Called with -1 it adds a record for the file and returns the new index; called with an
  // existing index it fills that record.
  int32_t (TFileListViewState::*Filler)(const std::string& AFileName, int32_t AIndex);
  // The read function, picked out of the view's ReadFuncs, that the thread runs for each job.
  TFileListViewReadFunc<TInfo> TFileListViewReadFuncs::*Read;
};

namespace {

// Predicate for the kinds that read for every item, whatever its type.
bool EveryItem(const TFileListViewItem&) { return true; }

// Audio, video, image and document readers consider only items of their type and mark a missing
// record with flvInfoPending; text, attribute and volume readers consider every item and use
// flvInfoNone.
const TFileListStarterKind<TFileListViewAudioInfo> AudioKind{
    flvReaderAudio,    FileListAudioItem,      &TFileListViewItem::AudioInfoIndex,
    flvInfoPending,    &TFileListViewState::AudioInfos, &TFileListViewState::AddAudioInfo,
    &TFileListViewReadFuncs::Audio};
const TFileListStarterKind<TFileListViewVideoInfo> VideoKind{
    flvReaderVideo,    FileListVideoItem,      &TFileListViewItem::VideoInfoIndex,
    flvInfoPending,    &TFileListViewState::VideoInfos, &TFileListViewState::AddVideoInfo,
    &TFileListViewReadFuncs::Video};
const TFileListStarterKind<TFileListViewImageInfo> ImageKind{
    flvReaderImage,    FileListImageItem,      &TFileListViewItem::ImageInfoIndex,
    flvInfoPending,    &TFileListViewState::ImageInfos, &TFileListViewState::AddImageInfo,
    &TFileListViewReadFuncs::Image};
const TFileListStarterKind<TFileListViewDocumentInfo> DocumentKind{
    flvReaderDocument, FileListDocumentItem,   &TFileListViewItem::DocumentInfoIndex,
    flvInfoPending,    &TFileListViewState::DocumentInfos, &TFileListViewState::AddDocumentInfo,
    &TFileListViewReadFuncs::Document};
const TFileListStarterKind<TFileListViewTextInfo> TextKind{
    flvReaderText,     EveryItem,      &TFileListViewItem::TextInfoIndex,
    flvInfoNone,       &TFileListViewState::TextInfos, &TFileListViewState::AddTextInfo,
    &TFileListViewReadFuncs::Text};
const TFileListStarterKind<TFileListViewAttributeInfo> AttributeKind{
    flvReaderAttributes, EveryItem,    &TFileListViewItem::AttributeInfoIndex,
    flvInfoNone,       &TFileListViewState::AttributeInfos, &TFileListViewState::AddAttributeInfo,
    &TFileListViewReadFuncs::Attribute};
const TFileListStarterKind<TFileListViewVolumeInfo> VolumeKind{
    flvReaderVolume,   EveryItem,      &TFileListViewItem::VolumeInfoIndex,
    flvInfoNone,       &TFileListViewState::VolumeInfos, &TFileListViewState::AddVolumeInfo,
    &TFileListViewReadFuncs::Volume};

}  // namespace

// ==== Starters

void TFileListViewState::NothingToRead(TFileListViewReaderKind AKind) {
  // Drops any pending restart request, since there is nothing left to read, then lets the view
  // check whether all reading has ended.
  Readers[AKind].Restart = false;
  CheckReadingOutDone();
}

// One thread per kind: a start request while one runs only sets Restart, and FinishReader starts
// again from the first item when that thread ends. An empty list ends the kind at once.
bool TFileListViewState::MayStartReader(TFileListViewReaderKind AKind) {
  if (Items.empty()) {
    NothingToRead(AKind);
    return false;
  }
  if (Readers[AKind].Running) {
    Readers[AKind].Restart = true;
    return false;
  }
  return true;
}

// Finds the first item whose record is missing or unread, makes records for items that lack one,
// and gathers one job per such item; reading then happens in the loop itself when UseThreads is
// off, otherwise on a new thread.
template <class TInfo>
void TFileListViewState::StartInfoReader(const TFileListStarterKind<TInfo>& AKind,
                                         bool AFromFirstItem) {
  TFileListViewReaderState& reader = Readers[AKind.Kind];
  const auto nothingToDo = [&] { NothingToRead(AKind.Kind); };
  if (!MayStartReader(AKind.Kind)) return;
  std::vector<TInfo>& infos = this->*AKind.Infos;
  const auto recordOf = [&](const TFileListViewItem& AItem) {
    return FileListInfoAt(infos, AItem.*AKind.IndexField);
  };
  // The classifier tells FindReaderStartIndex how each item stands; a negative result means no
  // item needs reading.
  const int32_t first =
      FindReaderStartIndex(ItemCount(), AFromFirstItem, [&](int32_t AItem) {
        const TFileListViewItem& item = Items[static_cast<size_t>(AItem)];
        if (!AKind.Considered(item)) return TReaderItemState::Other;
        if (item.*AKind.IndexField == AKind.NoRecord) return TReaderItemState::NeedsReading;
        const TInfo* record = recordOf(item);
        // An index that names no record is treated like an item of another type, not as one to
        // read.
        if (!record) return TReaderItemState::Other;
        return record->Read ? TReaderItemState::ReadDone : TReaderItemState::NeedsReading;
      });
  if (first < 0) return nothingToDo();

  // Room for every item from the first on, taken once: a doubling series
  // would move the lists into fresh memory again and again on the GUI thread.
  const size_t atMost = static_cast<size_t>(ItemCount() - first);
  TFileListViewThreadFileList jobs;
  std::vector<int32_t> itemOfJob;
  jobs.reserve(atMost);
  itemOfJob.reserve(atMost);
  for (int32_t i = first; i < ItemCount(); ++i) {
    TFileListViewItem& item = Items[static_cast<size_t>(i)];
    if (!AKind.Considered(item)) continue;
    if (item.*AKind.IndexField == AKind.NoRecord) {
      // When the list is full it grows once by the number of items still to scan, so the Filler
      // calls below do not reallocate it again and again.
      if (infos.size() == infos.capacity())
        infos.reserve(infos.size() + static_cast<size_t>(ItemCount() - i));
      // With UseThreads off the filler reads the file at once.
      item.*AKind.IndexField = (this->*AKind.Filler)(item.FileName, -1);
    } else {
      const TInfo* record = recordOf(item);
      if (!record || record->Read) continue;
      // Without threads an existing but unread record is read in place right now.
      if (!UseThreads) (this->*AKind.Filler)(item.FileName, item.*AKind.IndexField);
    }
    // The job carries the record index; itemOfJob keeps the item position of each job in the same
    // order, so both lists can be reordered together.
    AddReaderJob(jobs, item.FileName, item.*AKind.IndexField);
    itemOfJob.push_back(i);
  }
  // Without threads every file was already read in the loop, so the kind ends here just as when no
  // job was found.
  if (jobs.empty() || !UseThreads) return nothingToDo();

  int32_t visibleFirst = -1, visibleLast = -1;
  // Jobs for the items now on screen are moved to the front, so the visible rows fill in first.
  if (VisibleItemRange(visibleFirst, visibleLast))
    MoveVisibleJobsFirst(jobs, itemOfJob, visibleFirst, visibleLast);
  // The thread carries the reader's Generation of this moment; ReaderHandOver drops any results
  // whose generation no longer matches.
  StartReaderThread(new TFileListInfoReaderThread<TInfo>(
      ReaderHost().Channel(), AKind.Kind, reader.Generation, ReaderClock, std::move(jobs),
      ReadFuncs.*AKind.Read, AKind.Infos));
}

// Made on first use; every hand-over the host delivers is routed to ReaderHandOver on this state.
TFileListReaderHost& TFileListViewState::ReaderHost() {
  if (!FReaderHost)
    FReaderHost.reset(new TFileListReaderHost(
        [this](TFileListReaderThread& AReader, bool ADone) { ReaderHandOver(AReader, ADone); }));
  return *FReaderHost;
}

// Running is set only once the thread is started; MayStartReader relies on it to turn further
// starts into restart requests.
void TFileListViewState::StartReaderThread(TFileListReaderThread* AReader) {
  ReaderHost().Start(AReader);
  Readers[AReader->Kind].Running = true;
}

void TFileListViewState::StartAudioReader(bool AFromFirstItem) {
  StartInfoReader(AudioKind, AFromFirstItem);
}
void TFileListViewState::StartVideoReader(bool AFromFirstItem) {
  StartInfoReader(VideoKind, AFromFirstItem);
}
void TFileListViewState::StartImageReader(bool AFromFirstItem) {
  StartInfoReader(ImageKind, AFromFirstItem);
}
void TFileListViewState::StartTextReader(bool AFromFirstItem) {
  StartInfoReader(TextKind, AFromFirstItem);
}
void TFileListViewState::StartDocumentReader(bool AFromFirstItem) {
  StartInfoReader(DocumentKind, AFromFirstItem);
}
void TFileListViewState::StartAttributeReader(bool AFromFirstItem) {
  StartInfoReader(AttributeKind, AFromFirstItem);
}
void TFileListViewState::StartVolumeReader(bool AFromFirstItem) {
  StartInfoReader(VolumeKind, AFromFirstItem);
}

// Checksums have their own starter; every other kind goes through StartInfoReader with its
// descriptor.
void TFileListViewState::StartReader(TFileListViewReaderKind AKind, bool AFromFirstItem) {
  switch (AKind) {
    case flvReaderAudio: return StartAudioReader(AFromFirstItem);
    case flvReaderVideo: return StartVideoReader(AFromFirstItem);
    case flvReaderImage: return StartImageReader(AFromFirstItem);
    case flvReaderText: return StartTextReader(AFromFirstItem);
    case flvReaderDocument: return StartDocumentReader(AFromFirstItem);
    case flvReaderAttributes: return StartAttributeReader(AFromFirstItem);
    case flvReaderVolume: return StartVolumeReader(AFromFirstItem);
    case flvReaderCheckSums: return StartCheckSumReader(AFromFirstItem);
  }
}

// ==== Hand-overs and done calls

void TFileListViewState::ReaderHandOver(TFileListReaderThread& AReader, bool ADone) {
  // ADone means the thread has finished; otherwise it hands over a batch of results and its
  // progress.
  const TFileListViewReaderKind kind = AReader.Kind;
  TFileListViewReaderState& reader = Readers[kind];
  if (ADone) {
    // The thread is released before its done call; while reader events are held, the done call is
    // recorded and runs later from RunHeldReaderEvents.
    FReaderHost->Release(&AReader);
    if (ReaderEventsHeld()) {
      FHeldDoneCalls[kind] = true;  // Running stays set until it runs
      return;
    }
    return FinishReader(kind);
  }
  // The list was emptied: results are dropped, the thread is told to stop, and no restart is left
  // pending for it.
  if (Items.empty()) {
    reader.Restart = false;
    reader.Abort = false;
    AReader.Abort = true;
    AReader.DropResults();
    return;
  }
  // Read for a list that has been emptied since: its slots are not these.
  if (AReader.Generation != reader.Generation) {
    AReader.Abort = true;
    AReader.DropResults();
    return;
  }
  AReader.CopyResults(*this);
  // An abort asked of the view's reader state is passed on to the thread; FinishReader then sees
  // reader.Abort still set and starts again from the first item.
  if (reader.Abort) AReader.Abort = true;
  // Progress for the status event: the job now being read and the total number of jobs.
  reader.FileCurrent = AReader.Current;
  reader.FileCount = AReader.JobCount();
  // When the status event returns false, no repaint follows.
  if (!DoReadingOutStatus()) return;
  Repaint();
}

void TFileListViewState::FinishReader(TFileListViewReaderKind AKind) {
  TFileListViewReaderState& reader = Readers[AKind];
  reader.Running = false;
  // A restart or abort request makes the reader start over from the first item; otherwise the view
  // checks whether every reader has ended.
  if (reader.Restart || reader.Abort) {
    // Cleared first: a record that never reads would otherwise restart for ever.
    reader.Restart = false;
    reader.Abort = false;
    StartReader(AKind, true);
  } else {
    CheckReadingOutDone();
  }
}

// Returns true when events are still held or all held events ran; false when the status event
// returned false or the view ended during a done call.
bool TFileListViewState::RunHeldReaderEvents() {
  if (ReaderEventsHeld()) return true;
  // Before the done calls: the readers they end are still in it.
  if (std::exchange(FHeldStatus, false) && !DoReadingOutStatus()) return false;
  // A done call can run view events that end the view; the weak pointer is checked after each one
  // so the loop does not go on in a freed state.
  const std::weak_ptr<const bool> life = FLife;
  for (int32_t k = 0; k < FileListReaderKindCount; ++k) {
    if (!FHeldDoneCalls[static_cast<size_t>(k)]) continue;
    FHeldDoneCalls[static_cast<size_t>(k)] = false;
    FinishReader(static_cast<TFileListViewReaderKind>(k));
    if (ViewEnded(life)) return false;
  }
  return true;
}

// Holds reader events for the length of AStep, then runs whatever arrived meanwhile; returns false
// if the view ended.
bool TFileListViewState::HoldingReaderEvents(const std::function<void()>& AStep) {
  const std::weak_ptr<const bool> life = FLife;
  HoldReaderEvents();
  {
    const TScopeExit release([&] {
      // The hold counter lives in the state, so it is only lowered while the view still exists.
      if (!life.expired()) --FHeldReaderEventSteps;
    });
    AStep();
  }
  return !ViewEnded(life) && RunHeldReaderEvents();
}

// Lowers the hold count by ASteps and runs held events, which only happens once no hold remains.
bool TFileListViewState::ReleaseReaderEvents(int32_t ASteps) {
  FHeldReaderEventSteps -= ASteps;
  return RunHeldReaderEvents();
}

// While events are held only a flag is set; the status is raised once, when RunHeldReaderEvents
// runs.
bool TFileListViewState::DoReadingOutStatus() {
  if (!OnReadingOutStatus) return true;
  if (ReaderEventsHeld()) {
    FHeldStatus = true;
    return true;
  }
  // Fixed order of the running readers in the status list, each with its caption.
  const std::pair<TFileListViewReaderKind, const std::string*> order[] = {
      {flvReaderAudio, &StrRes.StrAudioFiles},    {flvReaderVideo, &StrRes.StrVideos},
      {flvReaderImage, &StrRes.StrImages},        {flvReaderText, &StrRes.StrTextFiles},
      {flvReaderDocument, &StrRes.StrDocuments},  {flvReaderAttributes, &StrRes.StrAttributes},
      {flvReaderVolume, &StrRes.StrVolumeReader}, {flvReaderCheckSums, &StrRes.StrCheckSums}};
  TFileListViewReadingOutStatusInfoArray status;
  int32_t current = 0, count = 0;
  for (const auto& [kind, caption] : order) {
    const TFileListViewReaderState& reader = Readers[kind];
    if (!reader.Running) continue;
    // FileCurrent counts from 0, so one is added. Example: audio at job 3 of 10 and images at 0 of
    // 5 give 4/10 and 1/5, summed to 5 of 15.
    status.push_back({*caption, reader.FileCurrent + 1, reader.FileCount});
    current += reader.FileCurrent + 1;
    count += reader.FileCount;
  }
  // No event when no reader runs or the running ones have no jobs.
  if (status.empty() || count <= 0) return true;
  return RaiseEvent(OnReadingOutStatus, current, count, status);
}

// Resetting the host stops the reader threads before the rest of the state goes away.
TFileListViewState::~TFileListViewState() { StopReaders(); }

void TFileListViewState::StopReaders() { FReaderHost.reset(); }

// The deleter is defined here, where the host type is complete.
void TFileListViewState::TReaderHostDeleter::operator()(TFileListReaderHost* AHost) const {
  delete AHost;
}
