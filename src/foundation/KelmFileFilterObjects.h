// The two filters that decide which files a search or a file list shows: one
// on extensions and file types, one on file names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/KelmBasic.h"
#include "foundation/KelmHashTables.h"

// Extensions are kept in upper case without the dot.
class TFileExtensionFilterObj {
 public:
  TFileExtensionFilterObj(const std::string& ACurrent, const std::string& AGeneral,
                          const std::string& ABlacklist);

  // No extension list restricts (all three lists are empty).
  bool AllowAllExtensions() const { return FAllowAllExtensions; }
  void SetAllowAllExtensions(bool AValue) { FAllowAllExtensions = AValue; }
  bool AllowAllFileTypes() const { return FAllowAllFileTypes; }
  bool ContainsGeneralAllowedExtensions() const { return !FGeneral.empty(); }
  bool ContainsCurrentAllowedExtensions() const { return !FCurrent.empty(); }
  bool ContainsBlacklistedExtensions() const { return !FBlacklist.empty(); }
  bool AllowAll() const { return FAllowAllFileTypes && FAllowAllExtensions; }

  // "all" or a comma-separated list of file-type keywords.
  const std::string& FilterFileType() const { return FFilterFileType; }
  void SetFilterFileType(const std::string& AValue);

  // Captions of the file dialog's filter items.
  std::string StrAllFiles = "All Files";
  std::string StrDocuments = "Documents";
  std::string StrFiles = "Files";
  std::string StrFonts = "Fonts";
  std::string StrImages = "Images";
  std::string StrVideos = "Videos";
  std::string StrAudioFiles = "Audio Files";
  std::string StrTextFiles = "Text Files";
  std::string StrArchives = "Archives";
  std::string StrOthers = "Others";

  // Stores the texts for Reset, then parses them.
  void SetExtensionLists(const std::string& ACurrent, const std::string& AGeneral,
                         const std::string& ABlacklist);
  // A current text longer than "-" that starts with "-" is a blacklist instead.
  void ParseExtensionLists(const std::string& ACurrent, const std::string& AGeneral,
                           const std::string& ABlacklist);
  // Replaces the current list (restricted to the general list) or, for "-..."
  // texts, the blacklist.
  void SetCurrentExtensions(const std::string& AText);
  // Appends the pieces of AText cut at ASeparator to the current list,
  // normalised and restricted like every other way of filling it.
  void AddCurrentExtensions(const std::string& AText, const std::string& ASeparator,
                            bool AClearFirst);
  // Appends the pieces of AText cut at "," and ";": trimmed, upper-cased, every
  // "." removed, empty ones skipped; with ARestrictToGeneral only those in a
  // non-empty general list.
  void AddExtensionsFromText(const std::string& AText, TStrArray& AList, bool ARestrictToGeneral);
  void UpdateLookups();
  // Copies the other filter's lists (not its file types or captions).
  void Assign(const TFileExtensionFilterObj& AOther);
  // Parses again the texts last given to the constructor or SetExtensionLists.
  void Reset();

  // AExt in upper case without the dot.
  bool ExtensionAllowed(const std::string& AExt, bool AGeneralOnly);

  // The filter text of an open dialog: one item per group of the general list,
  // and "All Files|*.*" when every extension is allowed.
  std::string GetDialogFilter() const;
  std::string GetGeneralExtensionsText(const std::string& ASeparator) const;
  std::string GetBlacklistText(const std::string& ASeparator) const;
  // The current list, or "-" and the blacklist when only that exists.
  std::string GetCurrentExtensionsText(const std::string& ASeparator) const;
  bool CurrentMatchesGeneral() const;

  const TStrArray& CurrentExtensions() const { return FCurrent; }
  const TStrArray& GeneralExtensions() const { return FGeneral; }
  const TStrArray& BlacklistedExtensions() const { return FBlacklist; }

 private:
  // Trimmed, upper-cased, every "." removed; empty and (when restricted)
  // pieces outside a non-empty general list are dropped.
  void AppendExtension(const std::string& APiece, TStrArray& AList, bool ARestrictToGeneral) const;

  bool FAllowAllExtensions = true;
  bool FAllowAllFileTypes = true;
  std::string FFilterFileType = "all";
  TStrArray FCurrent;
  TStrArray FGeneral;
  TStrArray FBlacklist;
  // Wildcard entries of each list; not empty stands for the list's wildcard flag.
  TStrArray FCurrentMasks, FGeneralMasks, FBlacklistMasks;
  TStrIntHashTable FAllowedLookup{117};
  TStrIntHashTable FGeneralLookup{117};
  TStrIntHashTable FBlacklistLookup{117};
  std::string FCurrentText, FGeneralText, FBlacklistText;
  TIntArray FFileTypes;
  TStrIntHashTable FFileTypeCache{117};
};

// A compiled regular expression as the name filter uses it. The library's UTF-16
// engine (TRegExprW) is the compiler in force; SetFileNameExpressionCompiler can
// replace it, and with none no expression compiles, so a filter asked for one
// falls back to its plain text tests.
class TFileNameExpression {
 public:
  virtual ~TFileNameExpression() = default;
  // Searches AText (UTF-8) from its start for the first match; its byte offset
  // and byte length go to APos and ALength.
  virtual bool FindFirst(const std::string& AText, size_t& APos, size_t& ALength) = 0;
};

// Compiles AExpression (UTF-8) exactly as written, with the case-ignoring
// modifier when AIgnoreCase; nullptr when it does not compile.
using TFileNameExpressionCompiler = std::function<std::unique_ptr<TFileNameExpression>(
    const std::string& AExpression, bool AIgnoreCase)>;

// Sets the process-wide compiler (set it once at start-up, before filters are
// used from other threads) and returns the previous one.
TFileNameExpressionCompiler SetFileNameExpressionCompiler(TFileNameExpressionCompiler ACompiler);

class TFileNameFilterObj {
 public:
  TFileNameFilterObj(const std::string& AFilterStr, bool AIsRegex, bool AMatchCase);

  // Every name passes: no filter text and no excluded names.
  bool AllowAllNames = true;
  // Writing these three directly leaves the compiled state behind; use SetFilter.
  std::string FilterStr;
  bool FilterStrIsRegex = false;
  bool FilterStrMatchCase = false;
  // Upper-case whole paths that never pass, tested while HasExcludedNames is set.
  TStrArray ExcludedNames;
  bool HasExcludedNames = false;

  // SetFilter, then remembers text and regex flag for Reset.
  void SetDefaults(const std::string& AFilterStr, bool AIsRegex, bool AMatchCase);
  // Back to the defaults; the match-case flag keeps its value.
  void Reset();
  void Assign(const TFileNameFilterObj& AOther);
  // An expression that does not compile switches FilterStrIsRegex off, so the
  // text is then used as a wildcard pattern or substring.
  void SetFilter(const std::string& AFilterStr, bool AIsRegex, bool AMatchCase);
  bool CompileRegex(const std::string& AText);

  // Tests the file name of APath without folder and last extension: a regular
  // expression must match the whole name at its first match; a text with "*"
  // or "?" is a wildcard pattern for the whole name; any other text must occur
  // in the name.
  bool NameMatches(const std::string& APath) const;

 private:
  std::string FUpperFilterStr;
  std::string FDefaultFilterStr;
  bool FDefaultIsRegex = false;
  bool FHasFilterText = false;
  std::unique_ptr<TFileNameExpression> FExpression;
};
