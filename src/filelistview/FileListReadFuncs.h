// The read functions over the information readers: each builds the reader's
// object with no file name, reads the file and copies what the view's record
// holds. They run on the readers' threads and in the synchronous slot fill.
#pragma once

#include <atomic>
#include <string>

#include "filelistview/KelmFileListView.h"

void ReadFileListAudioInfo(const std::string& AFileName, TFileListViewAudioInfo& AInfo,
                           const std::atomic<bool>& AAbort);
void ReadFileListVideoInfo(const std::string& AFileName, TFileListViewVideoInfo& AInfo,
                           const std::atomic<bool>& AAbort);
void ReadFileListImageInfo(const std::string& AFileName, TFileListViewImageInfo& AInfo,
                           const std::atomic<bool>& AAbort);
void ReadFileListTextInfo(const std::string& AFileName, TFileListViewTextInfo& AInfo,
                          const std::atomic<bool>& AAbort);
void ReadFileListDocumentInfo(const std::string& AFileName, TFileListViewDocumentInfo& AInfo,
                              const std::atomic<bool>& AAbort);
// One attribute reader per thread serves every job of that thread.
void ReadFileListAttributeInfo(const std::string& AFileName, TFileListViewAttributeInfo& AInfo,
                               const std::atomic<bool>& AAbort);
void ReadFileListVolumeInfo(const std::string& AFileName, TFileListViewVolumeInfo& AInfo,
                            const std::atomic<bool>& AAbort);

// All seven and the checksums, as a new view gets them.
TFileListViewReadFuncs FileListDefaultReadFuncs();
