// The catalogue of fonts: one record per font, reduced to a visible list by a
// text filter, class/width/pitch switches, a file-type filter and the
// visibility of the two font sources; handed out once per chosen style variant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fonts/KelmFontMetrics.h"
#include "foundation/KelmBasic.h"

struct TFMFontRec {
  std::string Name;
  std::string FileName;  // "System" for an installed font
  bool Shown = false;
  bool PassesFilter = false;
  std::string NameUpper;
  std::string FileType;  // "?" for an installed font
  int32_t Kind = 0;      // 0 installed; 1 and 2 from files
  bool Bold = false;
  bool Italic = false;
  int32_t StyleCode = 0;   // bit 0 bold, bit 1 italic
  int32_t StyleCode2 = 0;  // the same as a regular/bold/italic/bold-italic ordinal
  bool FixedPitch = false;
  int32_t FontClass = 0;
  int32_t FontWidth = 0;
  int32_t StrokePixels = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec {
  bool Bold = false;
  bool Italic = false;
  int32_t StyleCode = 0;
  int32_t StyleCode2 = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

using TFontMeasureFunc = std::function<TFontMetricsRec(const std::string&)>;
class QObject;
class TFontClassifier;

class TFontManager {
 public:
  // The installed fonts are measured in the background, by the classifier all
  // catalogues of the process share, from StartMeasuring or when a filter
  // first needs values. A filter that needs values not there yet leaves those
  // fonts out, asks for them and reports through OnMeasured once it has been
  // applied with all of them. Measuring never blocks the caller.
  // With AMeasure (one font by name) fonts are measured with it on the spot,
  // when a value is first needed, never twice.
  // Until a font is measured its record carries no measurements.
  TFontManager();
  explicit TFontManager(TFontMeasureFunc AMeasure);
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Loading
  void LoadSystemFonts();
  // The loading rules over a given list of installed family names.
  void LoadFontNames(const TStrArray& ANames);
  int32_t AddFont(const std::string& AName, int32_t AKind, const std::string& AFileName = "");
  int32_t AddFontFile(const std::string& AFileName);
  void AssignFileTypes();

  // Filters and visibility
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& AValue);
  void SetClassFilter(bool ASerif, bool ASansSerif, bool AOther, bool AThin, bool AAverage,
                      bool AThick, bool AFixed, bool AVariable);
  bool ShowFontClassSerifFonts() const { return FShow[0]; }
  bool ShowFontClassSansSerifFonts() const { return FShow[1]; }
  bool ShowFontClassOtherFonts() const { return FShow[2]; }
  bool ShowFontWidthThinFonts() const { return FShow[3]; }
  bool ShowFontWidthAverageFonts() const { return FShow[4]; }
  bool ShowFontWidthThickFonts() const { return FShow[5]; }
  bool ShowWidthFixedFonts() const { return FShow[6]; }
  bool ShowWidthVariableFonts() const { return FShow[7]; }
  void SetShowFontClassSerifFonts(bool AValue) { SetShow(0, AValue); }
  void SetShowFontClassSansSerifFonts(bool AValue) { SetShow(1, AValue); }
  void SetShowFontClassOtherFonts(bool AValue) { SetShow(2, AValue); }
  void SetShowFontWidthThinFonts(bool AValue) { SetShow(3, AValue); }
  void SetShowFontWidthAverageFonts(bool AValue) { SetShow(4, AValue); }
  void SetShowFontWidthThickFonts(bool AValue) { SetShow(5, AValue); }
  void SetShowWidthFixedFonts(bool AValue) { SetShow(6, AValue); }
  void SetShowWidthVariableFonts(bool AValue) { SetShow(7, AValue); }
  void SetFileTypeFilter(bool AOTF, bool ATTF, bool ATTC, bool AFON, bool APFMPFB, bool ANoType);
  const std::string& TypeFilter() const { return FTypeFilter; }
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate();
  bool Updating() const { return FUpdating; }
  void ApplyFilter();
  void SetSourceVisibility(bool ASystem, bool AFile);
  bool VisibleSystemFonts() const { return FVisibleSystemFonts; }
  bool VisibleFileFonts() const { return FVisibleFileFonts; }
  void SetVisibleSystemFonts(bool AValue);
  void SetVisibleFileFonts(bool AValue);
  void UpdateSourceVisibility();
  void SetFontShown(bool AShown, int32_t AIndex);
  void SetVisibleFontShown(bool AShown, int32_t AVisibleIndex);
  void RebuildVisibleList();

  // Style variants and access
  void SetStyleVariants(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic);
  const TFMFontStyles& StyleVariants() const { return FStyleVariants; }
  // Without AWithMetrics the font is not measured for the call, and FixedPitch,
  // FontClass, FontWidth and StrokePixels are not filled in (false and -1):
  // for callers that only draw or name the font.
  void GetFontRec(TFMFontRec& ARec, int32_t AIndex, bool AWithMetrics = true);
  void GetVisibleFontRec(TFMFontRec& ARec, int32_t AVisibleIndex, bool AWithMetrics = true);
  // An index or entry outside the list throws std::out_of_range.
  void GetStyleFontRec(TFMFontRec& ARec, int32_t AEntry, bool AWithMetrics = true);
  const TIntArray& VisibleIndices() const { return FVisibleIndices; }

  int32_t FontCountAll() const { return static_cast<int32_t>(FFonts.size()); }
  int32_t FontCountVisible() const { return static_cast<int32_t>(FVisibleIndices.size()); }
  int32_t StyleFontCountAll() const { return FontCountAll() * StyleVariantCount(); }
  int32_t StyleFontCountVisible() const { return FontCountVisible() * StyleVariantCount(); }
  int32_t StyleVariantCount() const { return static_cast<int32_t>(FStyleVariants.size()); }

  // Removal and sorting
  void DeleteFont(int32_t AIndex, bool AWithFile);
  int32_t FindFontFile(const std::string& AFileName) const;
  bool RemoveFontFile(const std::string& AFileName);
  bool RemoveFontFiles(const TStrArray& AFiles, int32_t AMode);
  void Clear();
  void Sort();

  // Starts measuring every font in the background; returns at once.
  void StartMeasuring();
  // A filter waits for measurements; until they arrive the fonts they decide
  // on are left out.
  bool Measuring() const { return FWaiting; }
  // Called on this thread when a filter that waited has been applied.
  std::function<void()> OnMeasured;
  // Measures every font not measured yet and returns when all are.
  void MeasureAll();

 private:
  void SetShow(int AIndex, bool AValue);
  void EnsureMeasured(size_t AIndex);
  void StoreMeasured(size_t AIndex, const TFontMetricsRec& AMetrics);
  TFontClassifier& Classifier();
  // The classifier's generation of this filling of the catalogue, taken when
  // first needed; a refill takes a new one.
  int64_t Generation();
  void NewFilling();
  // Lets go of the values a filter waited for before the catalogue was refilled.
  void ReleaseStaleWait();
  bool TakeKnown(size_t AIndex);
  void ValuesArrived();

  TFontMeasureFunc FMeasure;  // empty: the shared classifier in the background
  std::shared_ptr<TFontClassifier> FClassifier;
  std::unique_ptr<QObject> FContext;  // ends the classifier's notifications with this object
  int64_t FGeneration = -1;  // none taken yet
  bool FWaiting = false;
  TStrArray FAwaited;  // names the waiting filter needs
  int64_t FAwaitedGeneration = 0;
  TFMFonts FFonts;
  std::vector<bool> FMeasured;  // parallel to FFonts
  TIntArray FVisibleIndices;
  bool FUpdating = false;
  bool FShow[8] = {true, true, true, true, true, true, true, true};
  bool FTypeSwitch[6] = {true, true, true, true, true, true};
  std::string FTypeFilter;
  bool FVisibleSystemFonts = true;
  bool FVisibleFileFonts = true;
  std::string FFilter;
  TFMFontStyles FStyleVariants;
};
