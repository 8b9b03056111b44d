/*
 * Reads duration, rates, channels, format and tag texts of an audio file. ReadFromFile and
 * ReadFromSource clear every result and pass to Guarded, which runs the reader named by the
 * extension through RunReader. When that fails, it runs the reader chosen by DetectAudioFormat
 * from the first bytes, unless that is the same one. Each format reader copies a parser's values
 * into the F fields, or falls back to ReadFromFileName's artist and title guess. Guarded then
 * cleans the texts and derives TrackNumber; exceptions become an error text and an abort clears
 * the results. ADTS AAC, AC-3 and MIDI are read by small header functions that fill a
 * TRawAudioInfo.
 */
#include "fileinfo/KelmAudioInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <cstring>
#include <string_view>

#include "fileinfo/AudioFileNameTexts.h"
#include "fileinfo/KelmAudioInfoFLAC.h"
#include "fileinfo/KelmAudioInfoMONKEY.h"
#include "fileinfo/KelmAudioInfoMP3.h"
#include "fileinfo/KelmAudioInfoWAV.h"
#include "fileinfo/KelmAudioInfoWAVPACK.h"
#include "fileinfo/KelmMediaInfoASF.h"
#include "fileinfo/KelmMediaInfoMP4.h"
#include "fileinfo/KelmMediaInfoRM.h"
#include "fileinfo/KelmMediaInfoOGG.h"
#include "foundation/KelmBasic.h"

namespace {

// Indexed by the four-bit sampling-frequency index of an ADTS header; indices 13 to 15 have no
// entry.
constexpr int32_t kAACRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};
// One entry for each pair of AC-3 frame-size codes: code c (0 to 37) gives kAC3Bitrates[c / 2]
// kbit/s.
constexpr int32_t kAC3Bitrates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                      192, 224, 256, 320, 384, 448, 512, 576, 640};
// Channel counts, indexed by the top three bits of the seventh header byte.
constexpr int32_t kAC3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

// The stat check makes a missing file return false before the source is made; the source's own
// open or read failures propagate.
template <typename F>
bool ReadFile(const std::string& AFileName, TRawAudioInfo& AInfo, F AReader) {
  struct stat st {};
  if (::stat(AFileName.c_str(), &st) != 0) return false;
  TInfoFileSource source(AFileName);
  return AReader(source, AInfo);
}

}  // namespace

bool ReadAACHeaders(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  const uint64_t size = AStream.Size();
  uint64_t pos = 0;
  int32_t rate = 0;
  int32_t channels = 0;
  uint64_t payload = 0;
  // Adds to a duration already held in AInfo, which a fresh TRawAudioInfo holds as 0.
  double duration = AInfo.DurationExact;
  // Small reads in sequence, served by the source's read-ahead.
  while (size - pos >= 7) {
    uint8_t b[7];
    AStream.Seek(pos);
    AStream.ReadExact(b, sizeof b);
    // Stops at the first bytes that are not an ADTS header: twelve sync bits all set and both
    // layer bits zero.
    if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0 || ((b[1] >> 1) & 3) != 0) break;
    const int32_t index = (b[2] >> 2) & 0x0F;
    // Indices 13 to 15 keep the rate of the previous frame, or 0 before any known rate.
    if (index <= 12) rate = kAACRates[index];
    // The three-bit channel configuration spans the low bit of byte 2 and the top two bits of byte
    // 3.
    channels = ((b[2] & 1) << 2) | (b[3] >> 6);
    // Thirteen-bit frame length, header included.
    const uint32_t length = ((b[3] & 3u) << 11) | (uint32_t{b[4]} << 3) | (b[5] >> 5);
    const int32_t blocks = (b[6] & 3) + 1;
    // Each raw data block holds 1024 samples: one block at 44100 Hz adds about 0.0232 seconds.
    if (rate > 0) duration += blocks * 1024.0 / rate;
    // The header counts as 7 bytes; a frame shorter than that has no payload.
    if (length > 7) payload += length - 7;
    // A length under 7 cannot hold the header and would stall the walk; a frame with fewer than 7
    // bytes behind it ends the walk after it has been counted.
    if (length < 7 || size - pos < uint64_t{length} + 7) break;
    pos += length;
  }
  AInfo.DurationExact = duration;
  // Without a frame of known rate there is no duration, and the other fields stay untouched.
  if (duration <= 0) return false;
  AInfo.Duration = RoundHalfEvenToInt32(duration);
  // Payload bits per millisecond give kbit/s: 100,000 payload bytes over 10 seconds give 80.
  AInfo.BitRate = RoundHalfEvenToInt32(static_cast<double>(payload) * 8 / (duration * 1000));
  AInfo.SampleRate = rate;
  AInfo.Channels = AudioChannelsFromCount(channels);
  AInfo.Format = aifAAC;
  return true;
}

bool ReadAC3Header(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  uint8_t b[7];
  if (AStream.ReadAt(0, b, sizeof b) != sizeof b || b[0] != 0x0B || b[1] != 0x77) return false;
  // A bsid above 10 is E-AC-3, whose header has another layout: none of these
  // fields would be right.
  if ((b[5] >> 3) > 10) return false;
  static constexpr int32_t kRates[4] = {48000, 44100, 32000, 0};
  // The top two bits of byte 4; the value 3 gives a rate of 0.
  AInfo.SampleRate = kRates[b[4] >> 6];
  const int32_t code = b[4] & 0x3F;
  // Frame-size codes 38 to 63 give no bit rate, so duration and bit rate stay 0.
  const int32_t bitrate = code < 38 ? kAC3Bitrates[code / 2] : 0;
  if (bitrate > 0) {
    // A constant bit rate over the whole source is assumed: 1,920,000 bytes at 192 kbit/s give 80
    // seconds.
    AInfo.DurationExact = static_cast<double>(AStream.Size()) * 8 / (bitrate * 1000.0);
    AInfo.Duration = RoundHalfEvenToInt32(AInfo.DurationExact);
    AInfo.BitRate = bitrate;
  }
  AInfo.Channels = AudioChannelsFromCount(kAC3Channels[b[6] >> 5]);
  AInfo.Format = aifAC3;
  return true;
}

// Only the format is known afterwards; duration, rates and channels stay 0 or unknown.
bool ReadMIDIHeader(TInfoSource& AStream, TRawAudioInfo& AInfo) {
  char magic[4];
  if (AStream.Size() < 22 || AStream.ReadAt(0, magic, 4) != 4 || std::memcmp(magic, "MThd", 4) != 0) {
    return false;
  }
  AInfo.Format = aifMIDI;
  return true;
}

bool ReadAAC(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadAACHeaders);
}

bool ReadAC3(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadAC3Header);
}

bool ReadMIDI(const std::string& AFileName, TRawAudioInfo& AInfo) {
  return ReadFile(AFileName, AInfo, ReadMIDIHeader);
}

// ==== The facade ====

namespace {

// Reader numbers; RunReader takes them as int32_t.
enum TAudioReader : int32_t {
  arNone,
  arMP3,
  arFLAC,
  arOGG,
  arWMA,
  arWavPack,
  arMonkeysAudio,
  arWAV,
  arMP4,
  arRealAudio,
  arMKA,
  arAAC,
  arAC3,
  arMIDI,
};

struct TExtensionReader {
  std::string_view Ext;
  TAudioReader Reader;
};

// The reader tried first, by upper-cased extension.
constexpr TExtensionReader kExtensionReaders[] = {
    {"WV", arWavPack},   {"WMA", arWMA},   {"WAVE", arWAV},      {"WAV", arWAV},
    {"BWF", arWAV},      {"SPX", arOGG},   {"OPUS", arOGG},      {"OGG", arOGG},
    {"RA", arRealAudio}, {"MP3", arMP3},   {"MP2", arMP3},       {"MP1", arMP3},
    {"M4B", arMP4},      {"M4A", arMP4},   {"FLAC", arFLAC},     {"APE", arMonkeysAudio},
    {"AC3", arAC3},      {"AAC", arAAC},
};

// AExt without its dot, in any letter case.
TAudioReader ReaderOfExtension(const std::string& AExt) {
  // A linear search; extensions not listed, such as MKA or MID, are found by content only.
  const std::string ext = ASCIIUpperCase(AExt);
  for (const TExtensionReader& r : kExtensionReaders) {
    if (r.Ext == ext) return r.Reader;
  }
  return arNone;
}

// Opus and Speex share the Ogg reader; formats without a reader give arNone.
TAudioReader ReaderOfFormat(TAudioInfoFormat AFormat) {
  switch (AFormat) {
    case aifMP3:
      return arMP3;
    case aifFLAC:
      return arFLAC;
    case aifOGG:
    case aifOPUS:
    case aifSPX:
      return arOGG;
    case aifWMA:
      return arWMA;
    case aifWAV:
      return arWAV;
    case aifAPE:
      return arMonkeysAudio;
    case aifWV:
      return arWavPack;
    case aifMIDI:
      return arMIDI;
    case aifMKA:
      return arMKA;
    case aifM4A:
      return arMP4;
    case aifAAC:
      return arAAC;
    case aifRM:
      return arRealAudio;
    case aifAC3:
      return arAC3;
    default:
      return arNone;
  }
}

bool IsRegularFile(const std::string& AFileName) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as one.
  return !AFileName.empty() && ::stat(AFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Blanks for NUL and tab, for CR and LF too when asked; then one blank for each run.
void CleanText(std::string& AText, bool ARemoveLineBreaks) {
  // Example: "a\t\tb" becomes "a  b", then "a b".
  if (AText.empty()) return;
  for (char& c : AText) {
    if (c == '\0' || c == '\t' || (ARemoveLineBreaks && (c == '\r' || c == '\n'))) c = ' ';
  }
  // The copy is made only when some run of two blanks exists.
  if (AText.find("  ") != std::string::npos) AText = RemoveDoubleSpaces(AText);
}

}  // namespace

TAudioInfoFormat DetectAudioFormat(TInfoSource& AStream) {
  uint8_t b[16];
  // Fewer than 20 bytes in the source, or fewer than 16 read, give unknown.
  if (AStream.Size() < 20 || AStream.ReadAt(0, b, sizeof b) != sizeof b) return aifUnknow;
  const TByteView v(b, sizeof b);
  static constexpr uint8_t kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  // The order matters: an ID3 tag is checked before the frame syncs, and only the exact second
  // bytes listed are taken as MP3 or ADTS.
  if (v.Equals(0, "ID3")) return aifMP3;
  if (b[0] == 0xFF && b[1] == 0xFB) return aifMP3;
  if (b[0] == 0xFF && (b[1] == 0xF0 || b[1] == 0xF1 || b[1] == 0xF8 || b[1] == 0xF9)) return aifAAC;
  if (b[0] == 0x0B && b[1] == 0x77) return aifAC3;
  if (v.Equals(0, "\x1A\x45\xDF\xA3")) return aifMKA;
  if (v.Equals(0, ".RMF")) return aifRM;
  // All 16 bytes must equal kAsfHeader.
  if (std::memcmp(b, kAsfHeader, sizeof kAsfHeader) == 0) return aifWMA;
  if (v.Equals(0, "OggS")) return aifOGG;
  if (v.Equals(0, "fLaC")) return aifFLAC;
  if (v.Equals(0, "wvpk")) return aifWV;
  if (v.Equals(0, "MAC ")) return aifAPE;
  if (v.Equals(0, "MThd")) return aifMIDI;
  if (v.Equals(0, "RIFF") && v.Equals(8, "WAVE")) return aifWAV;
  // Bytes 1 to 3 of the box size are not compared.
  if (b[0] == 0 && v.Equals(4, "ftyp") &&
      (v.Equals(8, "M4A") || v.Equals(8, "iso") || v.Equals(8, "dash"))) {
    // The brands are compared as prefixes, so "M4A ", "isom" and "dash" match but "M4B " does not.
    return aifM4A;
  }
  return aifUnknow;
}

TAudioInfoFormat DetectAudioFormat(const std::string& AFileName) {
  // Checked before opening, so a FIFO or folder is never opened here.
  if (!IsRegularFile(AFileName)) return aifUnknow;
  TInfoFileSource source(AFileName);
  return DetectAudioFormat(source);
}

bool AudioReaderTakesExtension(const std::string& AExt) {
  return ReaderOfExtension(AExt) != arNone;
}

std::string AudioChannelsToStr(TAudioInfoChannels AChannels) {
  switch (AChannels) {
    case aicMono:
      return "Mono";
    case aicStereo:
      return "Stereo";
    case aicMultiChannel:
      return "MultiChannel";
    default:
      return "Unknown";
  }
}

std::string BitRateToStr(int32_t ABitRate, bool AWithUnit) {
  // Example: 128 gives "128 kb/s", or "128" without the unit.
  return std::to_string(ABitRate) + (AWithUnit ? " kb/s" : "");
}

std::string SampleRateToStr(int32_t ASampleRate, bool AWithUnit) {
  return std::to_string(ASampleRate) + (AWithUnit ? " Hz" : "");
}

TAudioInfo::TAudioInfo(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

// RemoveLineBreaks, Tag and the abort flag are settings and survive; Codec goes back to "Unknown",
// not to empty.
void TAudioInfo::Clear() {
  FFileName.clear();
  FFormat = aifUnknow;
  for (std::string* text : {&FArtist, &FTitle, &FAlbum, &FYear, &FGenre, &FTrack, &FTrackNumber,
                            &FDiscNumber, &FComment, &FError}) {
    text->clear();
  }
  FDuration = 0;
  FDurationExact = 0;
  FBitRate = 0;
  FChannels = aicUnknown;
  FCodec = "Unknown";
  FSampleRate = 0;
  FAborted = false;
}

bool TAudioInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  // A folder or a FIFO is no file to read; like a missing one, it is no error.
  if (!IsRegularFile(AFileName)) return false;
  // A skipped file keeps an empty FileName.
  FFileName = AFileName;
  return Guarded(nullptr, AFileName);
}

bool TAudioInfo::ReadFromSource(TInfoSource& ASource, const std::string& AFileName) {
  Clear();
  // No regular-file check: the caller's source is read as it is.
  FFileName = AFileName;
  return Guarded(&ASource, AFileName);
}

bool TAudioInfo::Guarded(TInfoSource* ASource, const std::string& AFileName) {
  bool result = false;
  try {
    std::unique_ptr<TInfoSource> file;
    if (ASource == nullptr) {
      // The own source lives only inside the try block, so it is closed before any handler below
      // runs.
      file = std::make_unique<TInfoFileSource>(AFileName);
      ASource = file.get();
    }
    // Set on every source, the caller's too, so an abort also ends reads of a source passed in.
    ASource->SetAbortFlag(FAbortFlag);
    const TAudioReader first = ReaderOfExtension(ExtractFileExtNoDot(AFileName));
    // Without an extension reader the name guess fills Artist and Title and returns false, so
    // content detection always follows.
    result = first == arNone ? ReadFromFileName(AFileName) : RunReader(first, *ASource, AFileName);
    if (!result) {
      // A reader that has failed on these bytes fails again: no second run.
      const TAudioReader byContent = ReaderOfFormat(DetectAudioFormat(*ASource));
      // Example: "x.mp3" holding FLAC fails as MP3, is detected as FLAC and read by the FLAC
      // reader; a detected format without a reader gives arNone, for which RunReader returns
      // false.
      if (byContent != first) result = RunReader(byContent, *ASource, AFileName);
    }
    CleanTexts();
    // Example: a track "03/12" gives TrackNumber "03".
    FTrackNumber = FirstDigitRun(FTrack);
  } catch (const EInfoAborted&) {
    // An abort is the caller's wish, not a fault of the file.
    const std::string name = FFileName;
    // Clear also drops the partial texts a reader had set before the abort; only the name is kept.
    Clear();
    FFileName = name;
    FAborted = true;
    return false;
  } catch (const std::exception& e) {
    FError = FormatInfoError(e);
  } catch (...) {
    FError = "Error [Exception]: unknown failure";
  }
  // The error replaces Artist, Title and Album so it shows wherever those texts are shown;
  // TrackNumber is derived again because the exception may have skipped that step.
  if (!FError.empty()) {
    FArtist = FTitle = FAlbum = FError;
    FTrackNumber = FirstDigitRun(FTrack);
  }
  return result;
}

bool TAudioInfo::RunReader(int32_t AReader, TInfoSource& ASource, const std::string& AFileName) {
  // Every reader, the second one too, starts at the beginning whatever detection or the first
  // reader left behind.
  ASource.Seek(0);
  switch (static_cast<TAudioReader>(AReader)) {
    case arMP3:
      return ReadMP3(ASource, AFileName);
    case arFLAC:
      return ReadFLAC(ASource, AFileName);
    case arOGG:
      return ReadOGG(ASource, AFileName);
    case arWMA:
      return ReadWMA(ASource, AFileName);
    case arWavPack:
      return ReadWavPack(ASource, AFileName);
    case arMonkeysAudio:
      return ReadMonkeysAudio(ASource, AFileName);
    case arWAV:
      return ReadWAV(ASource, AFileName);
    case arMP4:
      return ReadMP4(ASource, AFileName);
    case arRealAudio:
      return ReadRealAudio(ASource, AFileName);
    case arMKA:
      // Reports the format but returns false, so the file counts as unread and keeps any name
      // texts.
      return ReadMKA();
    case arAAC:
      // The raw readers get no file name and set no text.
      return ReadRaw(ReadAACHeaders, ASource);
    case arAC3:
      return ReadRaw(ReadAC3Header, ASource);
    case arMIDI:
      return ReadRaw(ReadMIDIHeader, ASource);
    case arNone:
      break;
  }
  return false;
}

bool TAudioInfo::ReadFromFileName(const std::string& AFileName) {
  // Always false, so Guarded goes on to content detection and a failing reader's result stays
  // false.
  ArtistTitleFromFileName(AFileName, FArtist, FTitle);
  return false;
}

void TAudioInfo::CleanTexts() {
  for (std::string* text : {&FArtist, &FTitle, &FAlbum, &FYear, &FGenre, &FTrack, &FComment,
                            &FCodec}) {
    CleanText(*text, RemoveLineBreaks);
  }
}

void TAudioInfo::SetDuration(double ASeconds) {
  // NaN and infinities become 0; rounding is half to even, so 214.5 seconds give 214 and 215.5
  // give 216.
  FDurationExact = std::isfinite(ASeconds) ? ASeconds : 0;
  FDuration = RoundHalfEvenToInt32(FDurationExact);
}

void TAudioInfo::FinishTexts(const std::string& AFileName) {
  for (std::string* text : {&FArtist, &FTitle, &FAlbum, &FYear, &FGenre, &FTrack, &FDiscNumber,
                            &FComment}) {
    *text = Trim(*text);
  }
  // Checked after trimming, so a title of blanks is replaced too.
  if (FTitle.empty()) FTitle = FileNameWithoutExt(AFileName);
  // Also after trimming, so " 0 " is cleared.
  if (FTrack == "0") FTrack.clear();
}

template <typename TReader>
void TAudioInfo::TakeTexts(const TReader& AReader, const std::string& AFileName) {
  // TReader needs the eight public text members Artist, Title, Album, Year, Genre, Track, Comment
  // and DiscNumber.
  FArtist = AReader.Artist;
  FTitle = AReader.Title;
  FAlbum = AReader.Album;
  FYear = AReader.Year;
  FGenre = AReader.Genre;
  FTrack = AReader.Track;
  FComment = AReader.Comment;
  FDiscNumber = AReader.DiscNumber;
  FinishTexts(AFileName);
}

bool TAudioInfo::ReadMP3(TInfoSource& ASource, const std::string& AFileName) {
  TID3v1Tag v1;
  // ID3v1 is read first; the seek that follows puts the position back at the start for ID3v2.
  v1.ReadFromStream(ASource);
  TID3v2Tag v2;
  ASource.Seek(0);
  v2.ReadFromStream(ASource);
  // The frame search starts behind the ID3v2 tag.
  TMpegInfo mpeg;
  // A negative size counts as 0.
  ASource.Seek(v2.Exists ? static_cast<uint64_t>(std::max(v2.Size, 0)) : 0);
  // Without an MPEG frame both tags are dropped and only the file-name guess remains.
  if (mpeg.ReadFromStream(ASource) != 0 || !mpeg.Found) return ReadFromFileName(AFileName);
  // The ID3v2 value, or the ID3v1 value where that is empty after trimming. An
  // ID3v1 tag holds Latin-1 bytes; the few taggers that wrote UTF-8 there are still
  // read as they wrote, as a Latin-1 text is hardly ever valid UTF-8.
  const auto pick = [](const std::string& AV2, const std::string& AV1) {
    const std::string v2 = Trim(AV2);
    if (!v2.empty()) return v2;
    return Trim(IsValidUTF8(AV1) ? AV1 : ID3Latin1ToUTF8(AV1));
  };
  FArtist = pick(v2.GetArtist(), v1.Artist);
  FTitle = pick(v2.GetTitle(), v1.Title);
  FAlbum = pick(v2.GetAlbum(), v1.Album);
  FYear = pick(v2.GetYear(), v1.Year);
  // Genre and track come from ID3v1 only when such a tag was found.
  FGenre = pick(v2.GetGenre(), v1.Exists ? v1.GetGenre() : std::string());
  FTrack = pick(v2.GetTrack(), v1.Exists ? v1.GetTrack() : std::string());
  FComment = pick(v2.GetComment(), v1.Comment);
  FDiscNumber = Trim(v2.GetDiscNumber());
  // pick has trimmed already, so " 0 " is cleared too; unlike TakeTexts, an empty title is not
  // replaced by the file name here.
  if (FTrack == "0") FTrack.clear();
  SetDuration(mpeg.Duration);
  FSampleRate = mpeg.SampleRate;
  FBitRate = mpeg.Bitrate;
  FChannels = mpeg.GetChannels();
  FFormat = aifMP3;
  return true;
}

bool TAudioInfo::ReadFLAC(TInfoSource& ASource, const std::string& AFileName) {
  TFlacTag flac;
  // Anything but kFlacSuccess falls back to the name guess.
  if (flac.ReadFromStream(ASource) != kFlacSuccess) return ReadFromFileName(AFileName);
  TakeTexts(flac, AFileName);
  SetDuration(flac.Duration());
  FSampleRate = flac.SampleRate;
  FBitRate = flac.BitRate;
  FChannels = flac.Channels();
  FFormat = aifFLAC;
  return true;
}

bool TAudioInfo::ReadOGG(TInfoSource& ASource, const std::string& AFileName) {
  TMediaInfoOGG ogg;
  // 0 means success for the Ogg parser.
  if (ogg.ReadFromStream(ASource) != 0) return ReadFromFileName(AFileName);
  TakeTexts(ogg, AFileName);
  SetDuration(ogg.Duration());
  FSampleRate = ogg.SampleRate();
  FBitRate = ogg.Bitrate;
  FChannels = ogg.Channels();
  // Opus and Speex are Ogg files to the list.
  FFormat = aifOGG;
  return true;
}

bool TAudioInfo::ReadWMA(TInfoSource& ASource, const std::string& AFileName) {
  TMediaInfoASF asf;
  if (!asf.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  // The title is taken as it is; only an empty one becomes the file name.
  FTitle = asf.Title.empty() ? FileNameWithoutExt(AFileName) : asf.Title;
  FArtist = Trim(asf.Artist);
  FAlbum = Trim(asf.Album);
  FYear = Trim(asf.Year);
  FGenre = Trim(asf.Genre);
  FComment = Trim(asf.Comment);
  FDiscNumber = Trim(asf.DiscNumber);
  // Track 0 means none; other numbers become decimal text.
  FTrack = asf.Track == 0 ? std::string() : std::to_string(asf.Track);
  SetDuration(asf.DurationExact);
  FSampleRate = asf.AudioSampleRate;
  FBitRate = asf.Bitrate;
  FChannels = asf.AudioChannels();
  FFormat = aifWMA;
  return true;
}

bool TAudioInfo::ReadRealAudio(TInfoSource& ASource, const std::string& AFileName) {
  TMediaInfoRM rm;
  // Set before reading, so the parser collects the texts too.
  rm.ReadMetaData = true;
  if (!rm.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  TakeTexts(rm, AFileName);
  SetDuration(rm.DurationExact);
  FSampleRate = rm.AudioSampleRate;
  FBitRate = rm.Bitrate;
  FChannels = rm.AudioChannels;
  FFormat = aifRM;
  return true;
}

namespace {

// The APE-tagged formats give their bit rate in bits per second.
int32_t KbitPer1024(double ABitsPerSecond) {
  // Example: 1,411,200 bits per second give 1378.125, rounded to 1378.
  return RoundHalfEvenToInt32(ABitsPerSecond / 1024.0);
}

}  // namespace

bool TAudioInfo::ReadWavPack(TInfoSource& ASource, const std::string& AFileName) {
  TWavePackTag tag;
  if (!tag.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  TakeAPETexts(tag, AFileName);
  SetDuration(tag.Duration);
  FSampleRate = tag.SampleRate;
  FChannels = tag.Channels;
  FBitRate = KbitPer1024(tag.Bitrate);
  FFormat = aifWV;
  return true;
}

bool TAudioInfo::ReadMonkeysAudio(TInfoSource& ASource, const std::string& AFileName) {
  TMonkeysAudioTag tag;
  if (!tag.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  TakeAPETexts(tag, AFileName);
  SetDuration(tag.Duration);
  // The unsigned rate is capped to fit: 4,294,967,295 becomes 2,147,483,647.
  FSampleRate = static_cast<int32_t>(std::min<uint32_t>(tag.SampleRate, INT32_MAX));
  FChannels = tag.Channels;
  FBitRate = KbitPer1024(static_cast<double>(tag.Bitrate));
  FFormat = aifAPE;
  return true;
}

void TAudioInfo::TakeAPETexts(const TAPEv2Tag& ATag, const std::string& AFileName) {
  FTitle = ATag.Title.empty() ? FileNameWithoutExt(AFileName) : Trim(ATag.Title);
  FTrack = ATag.Track == "0" ? std::string() : Trim(ATag.Track);
  FArtist = Trim(ATag.Artist);
  FAlbum = Trim(ATag.Album);
  FYear = Trim(ATag.Year);
  FGenre = Trim(ATag.Genre);
  FComment = Trim(ATag.Comment);
  FDiscNumber = Trim(ATag.DiscNumber);
}

bool TAudioInfo::ReadWAV(TInfoSource& ASource, const std::string& AFileName) {
  TWAVTag wav;
  // The reader gets the name texts before it reads.
  wav.TakeNamesFrom(AFileName);
  if (!wav.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  // Only Title and Artist come from a WAV read; the other texts stay empty.
  FTitle = wav.Title.empty() ? FileNameWithoutExt(AFileName) : Trim(wav.Title);
  FArtist = Trim(wav.Artist);
  SetDuration(wav.Duration);
  FChannels = wav.Channels;
  FSampleRate = wav.SampleRate;
  FBitRate = KbitPer1024(wav.BitRate);
  FFormat = aifWAV;
  return true;
}

bool TAudioInfo::ReadMP4(TInfoSource& ASource, const std::string& AFileName) {
  TMediaInfoMP4 mp4;
  // Set before reading, so the parser collects the texts too.
  mp4.ReadMetaData = true;
  if (!mp4.ReadFromSource(ASource)) return ReadFromFileName(AFileName);
  TakeTexts(mp4, AFileName);
  SetDuration(mp4.DurationExact);
  FSampleRate = mp4.AudioSampleRate;
  FBitRate = mp4.Bitrate;
  FChannels = mp4.AudioChannels;
  FFormat = aifM4A;
  return true;
}

bool TAudioInfo::ReadMKA() {
  FFormat = aifMKA;
  return false;
}

bool TAudioInfo::ReadRaw(bool (*AReader)(TInfoSource&, TRawAudioInfo&), TInfoSource& ASource) {
  TRawAudioInfo raw;
  // A failed raw reader leaves the facade's fields as they were.
  if (!AReader(ASource, raw)) return false;
  // The duration comes from DurationExact only. No text is set, so Artist and Title keep what an
  // earlier failed reader left, such as the name guess.
  SetDuration(raw.DurationExact);
  FBitRate = raw.BitRate;
  FSampleRate = raw.SampleRate;
  FChannels = raw.Channels;
  FFormat = raw.Format;
  return true;
}
