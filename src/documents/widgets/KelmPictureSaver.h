// Saves a run of pictures off the calling thread: several encoded at once,
// the files written one after another in the order they were added, each as
// SavePicture writes it.
#pragma once

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TPictureSaver {
 public:
  // AFormat as SavePicture takes it; AWorkers encoding threads (at least one).
  TPictureSaver(const char* AFormat, int32_t AWorkers);
  // Waits for the pictures already added.
  ~TPictureSaver();
  TPictureSaver(const TPictureSaver&) = delete;
  TPictureSaver& operator=(const TPictureSaver&) = delete;

  // Queues APicture (shared, not copied: the caller's next change detaches
  // it) for AFileName. Waits while a few pictures per worker are pending, so
  // that a long run holds little memory.
  void Add(const QImage& APicture, const std::string& AFileName);
  // Waits for every file added; whether each was saved, in the order added.
  std::vector<bool> Finish();

 private:
  struct TJob {
    size_t Index = 0;
    QImage Picture;
    std::string FileName;
  };
  void Work();
  // Writes the encoded files whose turn has come; called with the lock held.
  void WriteReady(std::unique_lock<std::mutex>& ALock);

  const std::string FFormat;
  std::deque<TJob> FQueue;
  struct TEncoded {
    bool Ok = false;
    std::string FileName;
    QByteArray Bytes;
  };
  std::map<size_t, TEncoded> FEncoded;
  std::vector<bool> FSaved;
  size_t FAdded = 0;
  size_t FWritten = 0;
  size_t FPending = 0;  // added, not yet written
  size_t FMaxPending = 0;
  bool FWriting = false;
  bool FStop = false;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::thread> FWorkers;
};
