/*
 * Reads the header of an ASF file. It checks the 16-byte header GUID at offset 0, then walks the
 * header's child objects by GUID and size, and hands each one to a reader that fills a
 * TASFFileData. A plausibility check then decides whether that data is copied into the
 * TMediaInfoASF fields. ReadFromSource runs the steps in a fixed order: Clear, ReadHeaderData,
 * IsValidHeaderData, then the copy, so a rejected header leaves every result cleared.
 */
#include "fileinfo/KelmMediaInfoASF.h"

#include <algorithm>
#include <climits>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

using TGuid = std::array<uint8_t, 16>;

// As the 16 bytes stand in the file.
constexpr TGuid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                     0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kAudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                               0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
constexpr TGuid kVideoMedia = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                               0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
constexpr TGuid kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                               0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

enum TTagIndex { tagTitle, tagArtist, tagAlbum, tagTrack, tagYear, tagGenre, tagComment, tagDisc };

// The descriptor name of each tag, in the order of TASFFileData::Tags.
constexpr std::string_view kDescriptorNames[8] = {
    "WM/TITLE", "WM/AUTHOR",      "WM/ALBUMTITLE", "WM/TRACK",
    "WM/YEAR",  "WM/GENRE",       "WM/DESCRIPTION", "WM/PARTOFSET"};

// The longest text kept, in UTF-16 code units; the rest is passed over.
constexpr uint32_t kMaxTextUnits = 250;

// The bytes are kept in file order and compared that way, so no byte swapping is needed against
// the constants above.
TGuid ReadGuid(TInfoSource& AStream) {
  TGuid g{};
  AStream.ReadExact(g.data(), g.size());
  return g;
}

// True when ALength bytes from the position lie before AEnd.
bool Fits(const TInfoSource& AStream, uint64_t ALength, uint64_t AEnd) {
  // Comparing the position with AEnd first keeps the unsigned subtraction from wrapping. With
  // position 100 and AEnd 90, the result is False and 90 - 100 is never computed.
  return AStream.Position() <= AEnd && ALength <= AEnd - AStream.Position();
}

std::string ReadUTF16Text(TInfoSource& AStream, uint32_t ALength) {
  // An odd length drops its last byte from the text. With ALength 601, 300 units are capped to
  // 250, so 500 bytes are read and 101 skipped. With ALength 5, 2 units are read and 1 byte is
  // skipped.
  const uint32_t units = std::min(ALength / 2, kMaxTextUnits);
  uint8_t bytes[2 * kMaxTextUnits];
  AStream.ReadExact(bytes, 2 * units);
  std::u16string text(units, u'\0');
  for (uint32_t i = 0; i < units; ++i) {
    // Each unit is little-endian: the low byte comes first.
    text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  // Skipping the rest leaves the stream just past the field, whatever the cap kept, so the next
  // field is read from the right place.
  AStream.Skip(ALength - 2 * units);
  return UTF16ToUTF8(text);
}

// Texts that would run past their object's end are not read: they would
// take the following objects' bytes for text.
void ReadContentDescription(TInfoSource& AStream, TASFFileData& AData, uint64_t AEnd) {
  uint16_t lengths[5];
  // All five lengths come first, and the texts follow in the same order.
  for (uint16_t& l : lengths) l = AStream.U16LE();
  // Title, author, copyright, description, rating; copyright and rating are dropped.
  constexpr int kTarget[5] = {tagTitle, tagArtist, -1, tagComment, -1};
  for (int i = 0; i < 5; ++i) {
    if (lengths[i] == 0) continue;
    // Texts already stored stay set; only this one and the ones after it are lost.
    if (!Fits(AStream, lengths[i], AEnd)) return;
    std::string text = ReadUTF16Text(AStream, lengths[i]);
    if (kTarget[i] >= 0) AData.Tags[kTarget[i]] = std::move(text);
  }
}

// Every descriptor must lie inside the object; the first that does not ends the list.
void ReadExtendedContentDescription(TInfoSource& AStream, TASFFileData& AData, uint64_t AEnd) {
  const uint16_t count = AStream.U16LE();
  for (uint32_t i = 0; i < count; ++i) {
    if (!Fits(AStream, 2, AEnd)) return;
    const uint16_t nameLength = AStream.U16LE();
    // The extra 4 bytes cover the value type and value length that follow the name, so both reads
    // stay inside the object.
    if (!Fits(AStream, uint64_t{nameLength} + 4, AEnd)) return;
    // The name is trimmed and upper-cased, so the comparisons below match regardless of how the
    // file spells its case.
    const std::string name = ASCIIUpperCase(Trim(ReadUTF16Text(AStream, nameLength)));
    const uint16_t valueType = AStream.U16LE();
    const uint16_t valueLength = AStream.U16LE();
    if (!Fits(AStream, valueLength, AEnd)) return;
    // A 4-byte value of type 3 is read as a 32-bit number. TrackNumber is 64-bit, so any unsigned
    // value fits without turning negative.
    if (name == "WM/TRACKNUMBER" && valueType == 3 && valueLength == 4) {
      AData.TrackNumber = AStream.U32LE();
      continue;
    }
    // Only type 0 is read as text here; every other type is passed over whole.
    if (valueType != 0) {
      AStream.Skip(valueLength);
      continue;
    }
    std::string value = ReadUTF16Text(AStream, valueLength);
    if (name == "WM/TRACKNUMBER") {
      const int32_t number = TMediaInfoASF::TextToTrack(Trim(value));
      if (number > 0) AData.TrackNumber = number;
      continue;
    }
    // The table's order matches TTagIndex, so the found offset is the tag's index. For example,
    // "WM/ALBUMTITLE" gives 2, which is tagAlbum.
    const auto* found = std::find(std::begin(kDescriptorNames), std::end(kDescriptorNames), name);
    if (found != std::end(kDescriptorNames)) {
      AData.Tags[static_cast<size_t>(found - std::begin(kDescriptorNames))] = std::move(value);
    }
  }
}

// From the upper half of the object's size on; AEnd is the object's end.
void ReadHeaderObject(const TGuid& AGuid, TInfoSource& AStream, TASFFileData& AData,
                      uint64_t AEnd) {
  // The skipped 44 bytes are the upper half of the size plus the 40 bytes before the play
  // duration. The 12 bytes skipped later lie between the preroll and the maximum bitrate.
  if (AGuid == kFileProperties) {
    AStream.Skip(44);
    AData.PlayDuration = AStream.U64LE();
    AData.SendDuration = AStream.U64LE();
    AData.Preroll = AStream.U64LE();
    AStream.Skip(12);
    AData.MaxBitrate = static_cast<int32_t>(AStream.U32LE());
  } else if (AGuid == kStreamProperties) {
    // After the upper half of the size comes the stream type GUID. The 38 skipped bytes lead to
    // the type-specific data: for audio, a format tag and then channels, sample rate and average
    // byte rate; for video, width and height.
    AStream.Skip(4);
    const TGuid type = ReadGuid(AStream);
    AStream.Skip(38);
    if (type == kAudioMedia) {
      AStream.Skip(2);
      AData.Channels = AStream.U16LE();
      AData.SampleRate = static_cast<int32_t>(AStream.U32LE());
      AData.ByteRate = static_cast<int32_t>(AStream.U32LE());
      AData.HasAudio = true;
    } else if (type == kVideoMedia) {
      AData.VideoWidth = static_cast<int32_t>(AStream.U32LE());
      AData.VideoHeight = static_cast<int32_t>(AStream.U32LE());
      AData.HasVideo = true;
    }
  } else if (AGuid == kContentDescription) {
    // These 4 bytes are the upper half of the object size, left unread by the caller.
    AStream.Skip(4);
    ReadContentDescription(AStream, AData, AEnd);
  } else if (AGuid == kExtendedContentDescription) {
    AStream.Skip(4);
    ReadExtendedContentDescription(AStream, AData, AEnd);
  }
}

}  // namespace

void TMediaInfoASF::Clear() {
  DurationExact = 0;
  ChannelCount = 0;
  AudioSampleRate = 0;
  Bitrate = 0;
  Height = 0;
  Width = 0;
  for (std::string* text : {&Title, &Artist, &Album, &Year, &Genre, &Comment, &DiscNumber}) {
    text->clear();
  }
  Track = 0;
}

int32_t TMediaInfoASF::TextToTrack(std::string_view AText) {
  int32_t value = 0;
  // Any text TryStrToInt rejects, such as "3/12" or "", yields 0.
  return TryStrToInt(AText, value) ? value : 0;
}

bool TMediaInfoASF::IsValidHeaderData(const TASFFileData& AData) {
  // A stream with video but no audio needs only a positive picture size. Everything else must pass
  // the audio checks. For example, 2 channels at 44100 Hz with a byte rate of 16000 and a maximum
  // bitrate of 128000 passes; the 320000 bitrate limit is waived when video is present.
  if (AData.HasVideo && !AData.HasAudio) return AData.VideoWidth > 0 && AData.VideoHeight > 0;
  return AData.MaxBitrate > 0 && (AData.MaxBitrate < 320000 || AData.HasVideo) &&
         (AData.Channels == 1 || AData.Channels == 2 || AData.Channels == 6) &&
         AData.SampleRate >= 8000 && AData.SampleRate <= 96000 && AData.ByteRate > 0 &&
         AData.ByteRate < 40000;
}

bool TMediaInfoASF::ReadHeaderData(TInfoSource& AStream, TASFFileData& AData) {
  try {
    AStream.Seek(0);
    // A non-ASF source returns True with empty data. That data then fails the plausibility check,
    // because MaxBitrate is 0.
    if (ReadGuid(AStream) != kHeaderObject) return true;
    // The header object starts at 0, so its size is also its end offset.
    const uint64_t headerEnd = AStream.U64LE();
    // A count above INT32_MAX turns negative after the cast, and then no object is read.
    const int32_t count = static_cast<int32_t>(AStream.U32LE());
    AStream.Skip(2);
    for (int32_t i = 0; i < count; ++i) {
      const uint64_t start = AStream.Position();
      if (start >= headerEnd) break;
      const TGuid guid = ReadGuid(AStream);
      const uint32_t size = AStream.U32LE();
      // An object smaller than its own head would be read again and again.
      if (size < 24) break;
      const uint64_t end = start + size;
      ReadHeaderObject(guid, AStream, AData, end);
      // The object has already been read when this runs; the check only stops seeking past the
      // header or the file.
      if (end > headerEnd || end > AStream.Size()) break;
      AStream.Seek(end);
    }
    return true;
  } catch (const EInfoAborted&) {
    // Aborts pass through to the caller, while any other read error counts as a short read.
    throw;
  } catch (const EInfoError&) {
    return false;
  }
}

bool TMediaInfoASF::ReadFromSource(TInfoSource& AStream) {
  Clear();
  TASFFileData data;
  const bool read = ReadHeaderData(AStream, data);
  // A failed read returns False; an implausible header returns True with every result left
  // cleared.
  if (!read || !IsValidHeaderData(data)) return read;
  ChannelCount = static_cast<uint8_t>(data.Channels);
  AudioSampleRate = data.SampleRate;
  // A byte rate of 16000 gives 16000 * 8 / 1000 = 128 kbit/s.
  Bitrate = std::max(0, data.ByteRate * 8 / 1000);
  Height = data.VideoHeight;
  Width = data.VideoWidth;
  // For example, a play duration of 2,000,000,000 (in 100-ns units) is 200 s; a preroll of 3000 ms
  // then leaves 197 s.
  DurationExact = static_cast<double>(data.PlayDuration) / 10000000.0;
  if (data.Preroll != 0) DurationExact -= static_cast<double>(data.Preroll) / 1000.0;
  // A damaged preroll longer than the play gives no duration rather than a negative one.
  if (!(DurationExact > 0)) DurationExact = 0;
  // Tags are copied only when an audio stream was seen; a video-only file keeps them empty.
  if (data.HasAudio) {
    Title = Trim(data.Tags[tagTitle]);
    Artist = Trim(data.Tags[tagArtist]);
    Album = Trim(data.Tags[tagAlbum]);
    Year = Trim(data.Tags[tagYear]);
    Genre = Trim(data.Tags[tagGenre]);
    Comment = Trim(data.Tags[tagComment]);
    DiscNumber = Trim(data.Tags[tagDisc]);
    // A TrackNumber of -1 means none was stored, so the WM/TRACK text is used instead.
    Track = data.TrackNumber >= 0 && data.TrackNumber <= INT32_MAX
                ? static_cast<int32_t>(data.TrackNumber)
                : TextToTrack(Trim(data.Tags[tagTrack]));
  }
  return true;
}

bool TMediaInfoASF::ReadFromFile(const std::string& AFileName) {
  Clear();
  // A file that cannot be opened gives a null source and so returns False.
  const auto source = OpenInfoFileOrNull(AFileName);
  return source && ReadFromSource(*source);
}
