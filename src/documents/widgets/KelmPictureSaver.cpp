/*
 * Encodes queued pictures on several worker threads at once and parks each result in FEncoded
 * under the index it was added with; whichever worker finds the next index ready writes the files
 * in that order through WriteReady. One mutex and one condition variable guard every counter. Add
 * blocks while FPending is at FMaxPending, and Finish waits until FWritten reaches FAdded.
 */
#include "documents/widgets/KelmPictureSaver.h"

#include <algorithm>
#include <string_view>

#include "documents/widgets/KelmDocImage.h"
#include "foundation/KelmTextFiles.h"

TPictureSaver::TPictureSaver(const char* AFormat, int32_t AWorkers) : FFormat(AFormat) {
  const size_t workers = static_cast<size_t>(std::max(1, AWorkers));
  // With 2 workers, at most 5 pictures are pending at a time.
  FMaxPending = 2 * workers + 1;
  try {
    for (size_t k = 0; k < workers; ++k) FWorkers.emplace_back([this] { Work(); });
  } catch (...) {
    // No thread to be had: the workers started do the work; without one the
    // failure is the caller's (a thread left unjoined would end the program).
    if (FWorkers.empty()) throw;
  }
}

TPictureSaver::~TPictureSaver() {
  // Drained first, so the workers only exit once the queue is empty and every job has been
  // written.
  Finish();
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  for (std::thread& t : FWorkers) t.join();
}

void TPictureSaver::Add(const QImage& APicture, const std::string& AFileName) {
  {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FPending < FMaxPending; });
    FSaved.push_back(false);
    FQueue.push_back({FAdded++, APicture, AFileName});
    ++FPending;
  }
  FChanged.notify_all();
}

std::vector<bool> TPictureSaver::Finish() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [&] { return FWritten == FAdded; });
  return FSaved;
}

void TPictureSaver::Work() {
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FChanged.wait(lock, [&] { return FStop || !FQueue.empty(); });
      // Reached only with FStop set: nothing queued is left behind.
      if (FQueue.empty()) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    TEncoded encoded;
    encoded.FileName = std::move(job.FileName);
    try {
      encoded.Ok =
          !encoded.FileName.empty() && EncodePicture(job.Picture, FFormat.c_str(), encoded.Bytes);
    } catch (...) {
      encoded.Ok = false;  // reported as a file not saved
    }
    // Drops this share of the picture before the write, so a waiting job holds only its encoded
    // bytes.
    job.Picture = QImage();
    std::unique_lock<std::mutex> lock(FLock);
    FEncoded[job.Index] = std::move(encoded);
    WriteReady(lock);
  }
}

void TPictureSaver::WriteReady(std::unique_lock<std::mutex>& ALock) {
  // One thread writes at a time, each file after the one before it.
  if (FWriting) return;
  // FWriting keeps other workers out of this loop. The lock is released around each file write, so
  // the others keep encoding. Each pass looks again for the next index, so results that arrived
  // during a write are written too.
  FWriting = true;
  for (auto it = FEncoded.find(FWritten); it != FEncoded.end(); it = FEncoded.find(FWritten)) {
    TEncoded file = std::move(it->second);
    FEncoded.erase(it);
    ALock.unlock();
    bool saved = false;
    try {
      saved = file.Ok &&
              ReplaceFileAtomically(file.FileName,
                                    std::string_view(file.Bytes.constData(), file.Bytes.size()));
    } catch (...) {
      saved = false;
    }
    file.Bytes.clear();
    ALock.lock();
    FSaved[FWritten] = saved;
    ++FWritten;
    --FPending;
    FChanged.notify_all();
  }
  FWriting = false;
}
