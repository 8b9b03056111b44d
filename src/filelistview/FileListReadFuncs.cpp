/*
 * Adapts each information reader to the view's record type. Each function builds a reader, hands
 * it the abort flag where the reader takes one, reads the file and copies the fields the view's
 * record holds. FileListDefaultReadFuncs bundles the seven functions with CalcFileHashes into the
 * set a new view starts with. The audio, video and text readers get the flag. The image, document,
 * attribute and volume functions ignore it, so once started they read a file to its end.
 */
#include "filelistview/FileListReadFuncs.h"

#include "fileinfo/KelmAttributeInfo.h"
#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmDocumentInfo.h"
#include "fileinfo/KelmImageInfo.h"
#include "fileinfo/KelmTextInfo.h"
#include "fileinfo/KelmVideoInfo.h"
#include "fileinfo/KelmVolumeInfo.h"
#include "hashes/KelmCalcHash.h"

void ReadFileListAudioInfo(const std::string& AFileName, TFileListViewAudioInfo& AInfo,
                           const std::atomic<bool>& AAbort) {
  TAudioInfo info;
  info.RemoveLineBreaks = true;
  // The reader gets the flag's address, so an abort set by another thread during ReadFromFile can
  // reach it; the flag must outlive the read.
  info.SetAbortFlag(&AAbort);
  // The options above are set first so they apply to this read.
  info.ReadFromFile(AFileName);
  AInfo.Artist = info.Artist();
  AInfo.Title = info.Title();
  AInfo.Album = info.Album();
  AInfo.Track = info.Track();
  AInfo.DiscNumber = info.DiscNumber();
  AInfo.Year = info.Year();
  AInfo.Genre = info.Genre();
  AInfo.Comment = info.Comment();
  AInfo.Channels = info.Channels();
  AInfo.SampleRate = info.SampleRate();
  AInfo.BitRate = info.BitRate();
  AInfo.Duration = info.DurationExact();
}

void ReadFileListVideoInfo(const std::string& AFileName, TFileListViewVideoInfo& AInfo,
                           const std::atomic<bool>& AAbort) {
  TVideoInfo info;
  info.SetAbortFlag(&AAbort);
  info.ReadFromFile(AFileName);
  AInfo.Width = info.Width;
  AInfo.Height = info.Height;
  AInfo.FramesPerSecond = info.FramesPerSecond;
  AInfo.Bitrate = info.Bitrate;
  AInfo.Duration = info.DurationExact;
  AInfo.AspectRatio = info.AspectRatioFactor;
}

void ReadFileListImageInfo(const std::string& AFileName, TFileListViewImageInfo& AInfo,
                           const std::atomic<bool>& /*AAbort*/) {
  TImageInfo info;
  info.ReadFromFile(AFileName);
  AInfo.Width = info.Width;
  AInfo.Height = info.Height;
  AInfo.ColorDepth = info.ColorDepth;
  AInfo.ImageCount = info.ImageCount;
  // The record keeps the unit as a plain number rather than the reader's own type.
  AInfo.ResolutionUnit = static_cast<int32_t>(info.ResolutionUnit);
  AInfo.AspectRatio = info.AspectRatioFactor;
  AInfo.ResolutionHorz = info.XResolution;
  AInfo.ResolutionVert = info.YResolution;
  // The colour space goes into the record as text, converted by ImageColorSpaceToStr.
  AInfo.ColorSpace = ImageColorSpaceToStr(info.ColorSpace);
}

void ReadFileListTextInfo(const std::string& AFileName, TFileListViewTextInfo& AInfo,
                          const std::atomic<bool>& AAbort) {
  TTextInfo info;
  info.SetAbortFlag(&AAbort);
  info.ReadFromFile(AFileName);
  AInfo.Encoding = info.Encoding();
  AInfo.LineBreak = info.LineBreak();
  AInfo.Lines = info.Lines();
  AInfo.Chars = info.Chars();
  AInfo.Words = info.Words();
  AInfo.BOM = info.BOM();
  AInfo.FirstChars = info.FirstChars();
}

void ReadFileListDocumentInfo(const std::string& AFileName, TFileListViewDocumentInfo& AInfo,
                              const std::atomic<bool>& /*AAbort*/) {
  TDocumentInfo info;
  info.ReadFromFile(AFileName);
  AInfo.Author = info.MetaAuthor;
  AInfo.Title = info.MetaTitle;
  AInfo.PageCount = info.PageCount;
}

void ReadFileListAttributeInfo(const std::string& AFileName, TFileListViewAttributeInfo& AInfo,
                               const std::atomic<bool>& /*AAbort*/) {
  // ReadFromFile clears it first.
  thread_local TAttributeInfo info;
  // Being thread_local, the object is built once per thread and reused for every file that thread
  // reads, and no two threads ever share it.
  info.ReadFromFile(AFileName);
  AInfo.Link = info.Link();
  // The three dates are taken in Unix form.
  AInfo.DateAccessed = info.DateAccessedUnix();
  AInfo.DateAttrChanged = info.DateAttrChangedUnix();
  AInfo.DateModified = info.DateModifiedUnix();
}

void ReadFileListVolumeInfo(const std::string& AFileName, TFileListViewVolumeInfo& AInfo,
                            const std::atomic<bool>& /*AAbort*/) {
  TVolumeInfo info;
  info.ReadFromFile(AFileName);
  AInfo.VolumeName = info.VolumeName();
}

TFileListViewReadFuncs FileListDefaultReadFuncs() {
  TFileListViewReadFuncs funcs;
  funcs.Audio = ReadFileListAudioInfo;
  funcs.Video = ReadFileListVideoInfo;
  funcs.Image = ReadFileListImageInfo;
  funcs.Document = ReadFileListDocumentInfo;
  funcs.Attribute = ReadFileListAttributeInfo;
  funcs.Text = ReadFileListTextInfo;
  funcs.Volume = ReadFileListVolumeInfo;
  // The checksum slot takes CalcFileHashes directly, with no adapter, so its signature must match
  // the slot's type.
  funcs.CheckSums = CalcFileHashes;
  return funcs;
}
