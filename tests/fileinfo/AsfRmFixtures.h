// Byte builders for ASF headers and RealMedia chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OggFixtures.h"
#include "foundation/KelmTextFiles.h"

namespace asf_fixture {

// Each GUID is given with an explicit length of 16 because its bytes include NULs, which would
// otherwise end the literal early.
inline const std::string kHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
inline const std::string kFileProperties(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
inline const std::string kStreamProperties(
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
inline const std::string kAudioMedia("\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B",
                                     16);
inline const std::string kVideoMedia("\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B",
                                     16);
inline const std::string kContentDescription(
    "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
inline const std::string kExtendedContentDescription(
    "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);

// UTF-8 as UTF-16LE bytes.
inline std::string Utf16(const std::string& AText) {
  std::string out;
  // Writes each UTF-16 unit as two little-endian bytes and adds no terminator; callers append two
  // zero bytes where the format wants one.
  for (char16_t u : UTF8ToUTF16(AText)) out += LE16(u);
  return out;
}

// An object whose size field counts its 24-byte head; ASize replaces it when not 0.
inline std::string Object(const std::string& AGuid, const std::string& ABody, uint64_t ASize = 0) {
  // The 24-byte head is the 16-byte GUID plus the 8-byte size, so a 10-byte body gives a size of
  // 34; a nonzero ASize lets a test store a wrong size.
  return AGuid + LE64(ASize != 0 ? ASize : 24 + ABody.size()) + ABody;
}

// Play duration in 100-ns units, preroll in milliseconds.
inline std::string FileProperties(uint64_t APlayDuration, uint64_t APreroll, uint32_t AMaxBitrate) {
  // The duration fills both 8-byte fields after 40 zero bytes; the bitrate comes after 12 further
  // zero bytes.
  return Object(kFileProperties, std::string(40, '\0') + LE64(APlayDuration) +
                                     LE64(APlayDuration) + LE64(APreroll) +
                                     std::string(12, '\0') + LE32(AMaxBitrate));
}

inline std::string StreamProperties(const std::string& AType, const std::string& ATypeData) {
  // The type-specific data length is written before the data, so callers pass only the data
  // itself.
  return Object(kStreamProperties, AType + std::string(24, '\0') +
                                       LE32(static_cast<uint32_t>(ATypeData.size())) + LE32(0) +
                                       LE16(1) + LE32(0) + ATypeData);
}

inline std::string AudioStream(uint32_t AChannels, uint32_t ARate, uint32_t AByteRate) {
  // Channels, rate and byte rate sit between a fixed first field and three trailing 16-bit fields.
  return StreamProperties(kAudioMedia, LE16(0x161) + LE16(AChannels) + LE32(ARate) +
                                           LE32(AByteRate) + LE16(0) + LE16(16) + LE16(0));
}

inline std::string VideoStream(uint32_t AWidth, uint32_t AHeight) {
  // The 40 written here matches the 40 zero bytes that follow it.
  return StreamProperties(kVideoMedia, LE32(AWidth) + LE32(AHeight) + '\x02' + LE16(40) +
                                           std::string(40, '\0'));
}

// Title, author, copyright, description, rating.
inline std::string ContentDescription(const std::vector<std::string>& ATexts) {
  // All lengths come first, in the order of ATexts, followed by all texts; only as many lengths
  // are written as texts are given.
  std::string lengths, texts;
  for (const std::string& t : ATexts) {
    // An empty text gets length 0 and no bytes; any other text is UTF-16 plus a two-byte
    // terminator, so "Ab" takes 6 bytes.
    const std::string u = t.empty() ? std::string() : Utf16(t) + std::string(2, '\0');
    lengths += LE16(static_cast<uint32_t>(u.size()));
    texts += u;
  }
  return Object(kContentDescription, lengths + texts);
}

// One entry of the extended content description, written by Descriptor.
struct TDescriptor {
  std::string Name;
  uint16_t Type;      // 0 text, 3 a 32-bit number
  std::string Value;  // the text, or the raw value bytes of other types
};

inline std::string Descriptor(const TDescriptor& ADescriptor) {
  // The name's length counts its two-byte terminator.
  const std::string name = Utf16(ADescriptor.Name) + std::string(2, '\0');
  // Only text values are converted and terminated; other types are stored exactly as given, so a
  // number must already be encoded bytes.
  const std::string value = ADescriptor.Type == 0 ? Utf16(ADescriptor.Value) + std::string(2, '\0')
                                                  : ADescriptor.Value;
  return LE16(static_cast<uint32_t>(name.size())) + name + LE16(ADescriptor.Type) +
         LE16(static_cast<uint32_t>(value.size())) + value;
}

inline std::string ExtendedContentDescription(const std::vector<TDescriptor>& ADescriptors,
                                              int32_t ACount = -1) {
  std::string body;
  for (const TDescriptor& d : ADescriptors) body += Descriptor(d);
  // A negative ACount uses the real number of descriptors; a nonnegative one lets a test store a
  // count that disagrees with the entries.
  const uint32_t count = ACount >= 0 ? static_cast<uint32_t>(ACount)
                                     : static_cast<uint32_t>(ADescriptors.size());
  return Object(kExtendedContentDescription, LE16(count) + body);
}

// The header object around the objects, with their count (or ACount), and
// AData bytes after it standing for the data object.
inline std::string File(const std::vector<std::string>& AObjects, int64_t ACount = -1,
                        const std::string& AData = std::string()) {
  std::string body;
  for (const std::string& o : AObjects) body += o;
  const uint32_t count = ACount >= 0 ? static_cast<uint32_t>(ACount)
                                     : static_cast<uint32_t>(AObjects.size());
  // The stored size is 30 (GUID 16, size 8, count 4, two fixed bytes) plus the objects, and it
  // excludes AData; ACount can likewise disagree with the objects.
  return kHeader + LE64(30 + body.size()) + LE32(count) + "\x01\x02" + body + AData;
}

}  // namespace asf_fixture

namespace rm_fixture {

// Keeps the low 16 bits of v with the most significant byte first, the byte order the RealMedia
// builders below use.
inline std::string BE16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// A chunk whose size counts its 10-byte head; ASize replaces it when not 0.
inline std::string Chunk(const std::string& AId, const std::string& ABody, uint32_t ASize = 0) {
  // With a four-character AId, the ID, the 4-byte size and the 2-byte zero field make the 10-byte
  // head.
  return AId + BE32Bytes(ASize != 0 ? ASize : static_cast<uint32_t>(10 + ABody.size())) + BE16(0) +
         ABody;
}

inline std::string Prop(uint32_t ADurationMs, uint32_t AAverageBitrate) {
  std::string body(40, '\0');
  // The average bitrate goes at offset 4 and the duration in milliseconds at offset 20 of the
  // 40-byte body; every other field stays zero.
  body.replace(4, 4, BE32Bytes(AAverageBitrate));
  body.replace(20, 4, BE32Bytes(ADurationMs));
  return Chunk("PROP", body);
}

inline std::string Mdpr(const std::string& AMime, const std::string& ATypeData,
                        const std::string& AName = "Stream") {
  // Name and MIME type each carry a one-byte length, so only strings up to 255 bytes are stored
  // correctly; the type data follows its 32-bit length.
  return Chunk("MDPR", std::string(30, '\0') + static_cast<char>(AName.size()) + AName +
                           static_cast<char>(AMime.size()) + AMime +
                           BE32Bytes(static_cast<uint32_t>(ATypeData.size())) + ATypeData);
}

// RealAudio type-specific data of header version 3, 4 or 5.
inline std::string RealAudio(uint32_t AVersion, uint32_t ARate, uint32_t AChannels) {
  std::string d = std::string(".ra\xFD", 4) + BE16(AVersion);
  // For version 4, a rate of 44100 lands at bytes 48 and 49 and the channel count at 54 and 55.
  d.resize(AVersion == 5 ? 70 : 64, '\0');
  // Offsets from the start of the data, four bytes after the length field.
  const size_t rate = AVersion == 5 ? 54 : 48;
  d.replace(rate, 2, BE16(ARate));
  d.replace(rate + 6, 2, BE16(AChannels));
  return d;
}

inline std::string RealVideo(uint32_t AWidth, uint32_t AHeight, uint32_t AFps) {
  // The leading 34 is the data's own length; the fields written add up to 26 bytes, and the resize
  // pads them with zeros to match.
  std::string d = BE32Bytes(34) + "VIDORV20" + BE16(AWidth) + BE16(AHeight) + BE16(12) +
                  BE16(0) + BE16(0) + BE16(AFps) + BE16(0);
  d.resize(34, '\0');
  return d;
}

inline std::string Cont(const std::string& ATitle, const std::string& AAuthor,
                        const std::string& ACopyright, const std::string& AComment) {
  std::string body;
  // The four texts are written in this order, each as raw bytes behind a 16-bit length and without
  // a terminator.
  for (const std::string* t : {&ATitle, &AAuthor, &ACopyright, &AComment}) {
    body += BE16(static_cast<uint32_t>(t->size())) + *t;
  }
  return Chunk("CONT", body);
}

inline std::string File(const std::vector<std::string>& AChunks) {
  // The 18 in the header is its own size (4 + 4 + 2 + 4 + 4); the last field holds the chunk
  // count, and the chunks follow unchanged.
  std::string out = ".RMF" + BE32Bytes(18) + BE16(0) + BE32Bytes(0) +
                    BE32Bytes(static_cast<uint32_t>(AChunks.size()));
  for (const std::string& c : AChunks) out += c;
  return out;
}

}  // namespace rm_fixture
