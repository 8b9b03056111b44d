/*
 * Supplies small helpers of the list view: the name of a file-type group, chosen by group number
 * and read from the language text table, the duration pattern for summed durations, an append that
 * returns the new index, and a text-only test that counts a read failure as not text.
 */
#include "filelistview/FileListRoutines.h"

#include <system_error>

#include "foundation/KelmTextFiles.h"
#include "texts/KelmLangTexts.h"

namespace {

// Text-table entries of the group names; -1 where the name is fixed English.
struct TGroupEntries {
  int32_t Singular;
  int32_t Plural;
};
constexpr TGroupEntries kGroupEntries[14] = {
    {251, 253}, {569, 571}, {589, 590}, {721, 722}, {738, 739}, {583, 584}, {585, 586},
    {578, 575}, {594, 595}, {346, 347}, {587, 588}, {-1, -1},   {-1, -1},   {666, 666},
};

std::string GroupName(int32_t AGroup, bool APlural) {
  // Any group outside 0 to 13 gives the empty text, so the table is never read out of range.
  if (AGroup < 0 || AGroup > 13) return {};
  // Groups 11 and 12 have no table entries and return the same English words in every language.
  if (AGroup == 11) return APlural ? "Playlists" : "Playlist";
  if (AGroup == 12) return APlural ? "Source Codes" : "Source Code";
  const TGroupEntries& e = kGroupEntries[AGroup];
  return LanguageText(APlural ? e.Plural : e.Singular);
}

}  // namespace

std::string GetFileTypeGroupName(int32_t AGroup) {
  return GroupName(AGroup, false);
}

std::string GetFileTypeGroupNamePlural(int32_t AGroup) {
  return GroupName(AGroup, true);
}

std::string FormatTotalDuration(double ASeconds, bool ACombinedShown, bool AAudioShown,
                                bool AVideoShown, const TFileListDisplayOptions& AOptions) {
  const std::string* pattern = &AOptions.CombinedDurationFormat;
  // Example: combined hidden, audio shown, video hidden picks AudioDurationFormat; combined shown,
  // or audio and video both shown or both hidden, keeps the combined pattern.
  if (!ACombinedShown && AAudioShown != AVideoShown)
    pattern = AAudioShown ? &AOptions.AudioDurationFormat : &AOptions.VideoDurationFormat;
  return FormatDuration(ASeconds, *pattern);
}

int32_t AddIntToArray(TIntArray& AArr, int32_t AValue) {
  return AddToIntArray(AArr, AValue);
}

void CopyFilesToClipboard(const TStrArray& /*APaths*/) {}

bool IsUnreadableOrBinary(const std::string& APath) {
  try {
    return IsBinaryFile(APath);
  } catch (const std::system_error&) {
    return true;
  }
}
