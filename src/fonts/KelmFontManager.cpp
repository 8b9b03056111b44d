/*
 * Keeps the font catalogue: records in FFonts with a parallel FMeasured flag per record, and
 * FVisibleIndices listing the records both shown and passing the filter. ApplyFilter runs text,
 * then class, width and pitch, then file-type steps. Only the middle step needs measured values,
 * taken either synchronously from FMeasure or from the shared classifier. Classifier results are
 * keyed by a generation drawn per filling, and ValuesArrived reruns the filter when awaited values
 * come.
 */
#include "fonts/KelmFontManager.h"

#include <QFontDatabase>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "fonts/FontClassifier.h"
#include "fonts/FontFileIndex.h"
#include "foundation/QStringConv.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Qt lists a family offered by several foundries as "Family [Foundry]".
std::string WithoutFoundry(const std::string& name) {
  // For example, "Foo [Bar]" gives "Foo"; a name that is only " [Bar]" has its bracket at 0 and is
  // kept whole.
  if (name.size() > 3 && name.back() == ']') {
    const size_t open = name.rfind(" [");
    if (open != std::string::npos && open > 0) return name.substr(0, open);
  }
  return name;
}

}  // namespace

// An empty measure function sends all measuring through the shared classifier.
TFontManager::TFontManager() : TFontManager(TFontMeasureFunc()) {}

TFontManager::TFontManager(TFontMeasureFunc AMeasure) : FMeasure(std::move(AMeasure)) {
  // EndUpdate clears FUpdating and runs the one filter pass, so the setters below do not filter
  // three times.
  BeginUpdate();
  SetStyleVariants(true, false, false, false);
  SetClassFilter(true, true, true, true, true, true, true, true);
  SetFileTypeFilter(true, true, true, true, true, true);
  EndUpdate();
}

TFontManager::~TFontManager() {
  // Clear's NewFilling keeps a generation that a filter still waits on. With FGeneration then -1,
  // ReleaseStaleWait lets go of that awaited one as well.
  Clear();
  ReleaseStaleWait();
}

// ---- Loading ----

void TFontManager::LoadSystemFonts() {
  // Qt's generic aliases stand for another installed font; private families
  // are not for users; foundry variants show once under their family name.
  static const std::set<std::string> kAliases = {"Sans Serif", "Serif", "Monospace"};
  // Qt also lists a face's further fontconfig names (the "Condensed" name of a
  // condensed face) as families: a family is listed once, by its first name.
  const std::set<std::string> firstNames = ListFirstFamilyNames();
  TStrArray names;
  std::set<std::string> seen;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    const std::string name = WithoutFoundry(FromQString(family));
    if (kAliases.count(name) || !seen.insert(name).second) continue;
    // An empty set means fontconfig listed nothing, and then every family is kept.
    if (!firstNames.empty() && !firstNames.count(name)) continue;
    names.push_back(name);
  }
  LoadFontNames(names);
}

void TFontManager::LoadFontNames(const TStrArray& ANames) {
  // Draws no new generation yet; the next one is made lazily when the classifier is first asked.
  NewFilling();
  const std::set<std::string> all(ANames.begin(), ANames.end());
  for (const std::string& name : ANames) {
    // For example, "@Foo" is dropped when "Foo" is in the list, but kept when it stands alone.
    if (!name.empty() && name[0] == '@' && all.count(name.substr(1))) continue;
    AddFont(name, 0);
  }
  // Records added here all pass the filter until ApplyFilter next runs; this only rebuilds the
  // visible list.
  Sort();
  UpdateSourceVisibility();
}

int32_t TFontManager::AddFont(const std::string& AName, int32_t AKind,
                              const std::string& AFileName) {
  TFMFontRec r;
  r.Name = AName;
  r.NameUpper = UTF8UpperCase(AName);
  r.Kind = AKind;
  // System fonts get the file type "?", the code the no-type switch matches, until AssignFileTypes
  // finds a better one.
  if (AKind == 0) {
    r.FileName = "System";
    r.Shown = FVisibleSystemFonts;
    r.FileType = "?";
  } else {
    r.FileName = AFileName;
    r.Shown = FVisibleFileFonts;
    r.FileType = ASCIIUpperCase(ExtractFileExtNoDot(AFileName));
  }
  r.PassesFilter = true;
  // Measured in the background or when a value is needed, never here: one
  // at a time costs about 2 ms a font with thousands installed.
  FFonts.push_back(std::move(r));
  // FMeasured must stay index for index with FFonts: every insert, erase and reorder touches both.
  FMeasured.push_back(false);
  return static_cast<int32_t>(FFonts.size()) - 1;
}

int32_t TFontManager::AddFontFile(const std::string& /*AFileName*/) {
  // Registering fonts from files is not offered by this platform.
  return -1;
}

void TFontManager::AssignFileTypes() {
  // Only system records are typed, and the first pair whose name equals the upper-case font name
  // wins.
  const TStrStrArray files = GetInstalledFontFiles();
  if (files.empty()) return;
  for (TFMFontRec& r : FFonts) {
    if (r.Kind != 0) continue;
    for (const auto& [name, type] : files)
      if (name == r.NameUpper) {
        r.FileType = type;
        break;
      }
  }
}

// ---- Filters and visibility ----

void TFontManager::SetFilter(const std::string& AValue) {
  const std::string upper = UTF8UpperCase(AValue);
  // The filter is kept upper-case to match NameUpper, and setting an equal value runs no pass.
  if (upper == FFilter) return;
  FFilter = upper;
  ApplyFilter();
}

void TFontManager::SetClassFilter(bool ASerif, bool ASansSerif, bool AOther, bool AThin,
                                  bool AAverage, bool AThick, bool AFixed, bool AVariable) {
  // FShow layout: 0 to 2 are the classes, 3 to 5 the stroke widths, 6 fixed pitch, and 7 the
  // switch ApplyFilter reads for fonts that are not fixed pitch.
  const bool v[8] = {ASerif, ASansSerif, AOther, AThin, AAverage, AThick, AFixed, AVariable};
  std::copy(v, v + 8, FShow);
  ApplyFilter();
}

void TFontManager::SetShow(int AIndex, bool AValue) {
  if (FShow[AIndex] == AValue) return;
  FShow[AIndex] = AValue;
  ApplyFilter();
}

void TFontManager::SetFileTypeFilter(bool AOTF, bool ATTF, bool ATTC, bool AFON, bool APFMPFB,
                                     bool ANoType) {
  static const char* const kCodes[6] = {"OTF", "TTF", "TTC", "FON", "PFM/PFB", "?"};
  const bool v[6] = {AOTF, ATTF, ATTC, AFON, APFMPFB, ANoType};
  std::copy(v, v + 6, FTypeSwitch);
  FTypeFilter.clear();
  // All six on leaves FTypeFilter empty, which skips the file-type step. OTF and TTF alone give
  // "OTF;TTF;".
  if (!std::all_of(v, v + 6, [](bool b) { return b; }))
    for (int i = 0; i < 6; ++i)
      if (v[i]) FTypeFilter += std::string(kCodes[i]) + ";";
  ApplyFilter();
}

void TFontManager::EndUpdate() {
  FUpdating = false;
  ApplyFilter();
}

void TFontManager::ApplyFilter() {
  if (FUpdating) return;
  // Text filter on the upper-case names.
  if (FFilter.empty()) {
    for (TFMFontRec& r : FFonts) r.PassesFilter = true;
  } else {
    TStrArray terms;
    SplitAtChars(terms, ",;", FFilter);
    // For example, "-BOLD" keeps only names without BOLD, while a lone "-" is searched for as it
    // stands.
    if (terms.size() == 1) {
      // A single term is taken as typed, blanks included.
      const std::string& t = terms[0];
      const bool exclude = t.size() > 1 && t[0] == '-';
      const std::string key = exclude ? t.substr(1) : t;
      for (TFMFontRec& r : FFonts) r.PassesFilter = Contains(r.NameUpper, key) != exclude;
    } else {
      // Terms are trimmed and empty ones dropped; a name passes on any include (or when there are
      // none) and fails on any exclude. "SANS, -MONO" keeps "NOTO SANS" and drops "NOTO SANS
      // MONO".
      TStrArray include, exclude;
      for (const std::string& raw : terms) {
        const std::string t = Trim(raw);
        if (t.empty()) continue;
        if (t.size() > 1 && t[0] == '-')
          exclude.push_back(t.substr(1));
        else
          include.push_back(t);
      }
      for (TFMFontRec& r : FFonts) {
        bool pass = include.empty();
        for (const std::string& t : include)
          if (Contains(r.NameUpper, t)) {
            pass = true;
            break;
          }
        for (const std::string& t : exclude)
          if (pass && Contains(r.NameUpper, t)) pass = false;
        r.PassesFilter = pass;
      }
    }
  }
  // Class, stroke width and pitch: the only step that needs the measurements.
  ReleaseStaleWait();
  // A wait for an older generation is let go before the wait state is wiped, since nothing will
  // wait on it afterwards.
  FWaiting = false;
  FAwaited.clear();
  // With all eight switches on, nothing is measured or requested here.
  if (!std::all_of(FShow, FShow + 8, [](bool b) { return b; })) {
    for (size_t i = 0; i < FFonts.size(); ++i) {
      if (!FFonts[i].PassesFilter) continue;
      // With FMeasure each passing font is measured now; otherwise known values are taken and the
      // rest requested in one batch under the current generation.
      if (FMeasure)
        EnsureMeasured(i);
      else if (!TakeKnown(i))
        FAwaited.push_back(FFonts[i].Name);
    }
    if (!FAwaited.empty()) {
      FWaiting = true;
      FAwaitedGeneration = Generation();
      Classifier().Request(FAwaited, FAwaitedGeneration);
    }
    for (size_t i = 0; i < FFonts.size(); ++i) {
      if (!FFonts[i].PassesFilter) continue;
      const TFMFontRec& m = FFonts[i];
      // Left out until its values arrive.
      bool pass = FMeasured[i];
      if (m.FontClass >= 0 && m.FontClass <= 2 && !FShow[m.FontClass]) pass = false;
      if (m.FontWidth >= 0 && m.FontWidth <= 2 && !FShow[3 + m.FontWidth]) pass = false;
      if (!(m.FixedPitch ? FShow[6] : FShow[7])) pass = false;
      FFonts[i].PassesFilter = pass;
    }
  }
  // File type.
  if (!FTypeFilter.empty())
    for (TFMFontRec& r : FFonts)
      if (r.PassesFilter) r.PassesFilter = !r.FileType.empty() && Contains(FTypeFilter, r.FileType);
  RebuildVisibleList();
}

void TFontManager::SetSourceVisibility(bool ASystem, bool AFile) {
  FVisibleSystemFonts = ASystem;
  FVisibleFileFonts = AFile;
  UpdateSourceVisibility();
}

void TFontManager::SetVisibleSystemFonts(bool AValue) {
  if (FVisibleSystemFonts == AValue) return;
  FVisibleSystemFonts = AValue;
  UpdateSourceVisibility();
}

void TFontManager::SetVisibleFileFonts(bool AValue) {
  if (FVisibleFileFonts == AValue) return;
  FVisibleFileFonts = AValue;
  UpdateSourceVisibility();
}

void TFontManager::UpdateSourceVisibility() {
  // This overrides any per-font SetFontShown choice: each record follows its source's switch
  // again.
  for (TFMFontRec& r : FFonts) r.Shown = r.Kind != 0 ? FVisibleFileFonts : FVisibleSystemFonts;
  RebuildVisibleList();
}

void TFontManager::SetFontShown(bool AShown, int32_t AIndex) {
  // at throws std::out_of_range on a bad index.
  FFonts.at(static_cast<size_t>(AIndex)).Shown = AShown;
  RebuildVisibleList();
}

void TFontManager::SetVisibleFontShown(bool AShown, int32_t AVisibleIndex) {
  SetFontShown(AShown, FVisibleIndices.at(static_cast<size_t>(AVisibleIndex)));
}

void TFontManager::RebuildVisibleList() {
  FVisibleIndices.clear();
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (FFonts[i].Shown && FFonts[i].PassesFilter)
      FVisibleIndices.push_back(static_cast<int32_t>(i));
}

// ---- Style variants and access ----

void TFontManager::SetStyleVariants(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic) {
  // The order of this list fixes the order of variants within each font's entries in
  // GetStyleFontRec.
  FStyleVariants.clear();
  if (ARegular) FStyleVariants.push_back({false, false, 0, 0});
  if (ABold) FStyleVariants.push_back({true, false, 1, 1});
  if (AItalic) FStyleVariants.push_back({false, true, 2, 2});
  if (ABoldItalic) FStyleVariants.push_back({true, true, 3, 3});
}

void TFontManager::GetFontRec(TFMFontRec& ARec, int32_t AIndex, bool AWithMetrics) {
  const size_t i = static_cast<size_t>(AIndex);
  if (AWithMetrics) EnsureMeasured(i);
  ARec = FFonts.at(i);
  // The copy reports false and -1 for unmeasured values; the stored record keeps its own.
  if (!FMeasured[i]) {
    ARec.FixedPitch = false;
    ARec.FontClass = ARec.FontWidth = ARec.StrokePixels = -1;
  }
}

void TFontManager::GetVisibleFontRec(TFMFontRec& ARec, int32_t AVisibleIndex, bool AWithMetrics) {
  GetFontRec(ARec, FVisibleIndices.at(static_cast<size_t>(AVisibleIndex)), AWithMetrics);
}

void TFontManager::GetStyleFontRec(TFMFontRec& ARec, int32_t AEntry, bool AWithMetrics) {
  // Checked like the other accessors: a negative entry would pick a variant
  // before the list, and no variants at all would divide by zero.
  const int32_t n = StyleVariantCount();
  if (AEntry < 0 || n == 0) throw std::out_of_range("style font entry outside the list");
  // Entries run font by font. With regular and bold on (n 2), entry 5 is visible font 2 in bold.
  GetVisibleFontRec(ARec, AEntry / n, AWithMetrics);
  const TFMFontStyleRec& v = FStyleVariants[static_cast<size_t>(AEntry % n)];
  ARec.Bold = v.Bold;
  ARec.Italic = v.Italic;
  ARec.StyleCode = v.StyleCode;
  ARec.StyleCode2 = v.StyleCode2;
}

// ---- Removal and sorting ----

void TFontManager::DeleteFont(int32_t AIndex, bool AWithFile) {
  if (AIndex < 0 || AIndex >= FontCountAll()) return;
  // RemoveFontFile looks the record up again by file name, and only file fonts can be found that
  // way.
  if (AWithFile) {
    RemoveFontFile(FFonts[static_cast<size_t>(AIndex)].FileName);
    return;
  }
  FFonts.erase(FFonts.begin() + AIndex);
  FMeasured.erase(FMeasured.begin() + AIndex);
}

int32_t TFontManager::FindFontFile(const std::string& AFileName) const {
  std::string key = AFileName;
  const std::string ext = ExtractFileExtNoDot(AFileName);
  // For example, "a.pfm" is looked up as "a.pfm|a.pfb".
  if (ASCIIUpperCase(ext) == "PFM")
    key += "|" + AFileName.substr(0, AFileName.size() - ext.size()) + "pfb";
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (FFonts[i].Kind != 0 && FFonts[i].FileName == key) return static_cast<int32_t>(i);
  return -1;
}

bool TFontManager::RemoveFontFile(const std::string& AFileName) {
  const int32_t i = FindFontFile(AFileName);
  if (i >= 0) DeleteFont(i, false);
  // Returns false in every case, even when a record was removed.
  return false;
}

bool TFontManager::RemoveFontFiles(const TStrArray& AFiles, int32_t /*AMode*/) {
  for (const std::string& f : AFiles) RemoveFontFile(f);
  return false;
}

void TFontManager::Clear() {
  TStrArray files;
  // File fonts of kinds 1 and 2 go through file removal before the arrays are cleared.
  for (const TFMFontRec& r : FFonts)
    if (r.Kind == 1 || r.Kind == 2) files.push_back(r.FileName);
  if (!files.empty()) RemoveFontFiles(files, 0);
  FFonts.clear();
  FMeasured.clear();
  NewFilling();
}

void TFontManager::Sort() {
  if (FFonts.size() <= 1) return;
  // Sorting a permutation lets FMeasured follow FFonts. The order is byte order of the upper-case
  // names, not a locale order.
  std::vector<size_t> order(FFonts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // std::string compares bytes as unsigned char: plain UTF-8 byte order.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return FFonts[a].NameUpper < FFonts[b].NameUpper; });
  TFMFonts fonts;
  std::vector<bool> measured;
  fonts.reserve(order.size());
  measured.reserve(order.size());
  for (size_t i : order) {
    fonts.push_back(std::move(FFonts[i]));
    measured.push_back(FMeasured[i]);
  }
  FFonts = std::move(fonts);
  FMeasured = std::move(measured);
}

// ---- Measuring ----

void TFontManager::StoreMeasured(size_t AIndex, const TFontMetricsRec& AMetrics) {
  TFMFontRec& r = FFonts[AIndex];
  r.FixedPitch = AMetrics.FixedPitch;
  r.FontClass = AMetrics.FontClass;
  r.FontWidth = AMetrics.FontWidth;
  r.StrokePixels = AMetrics.StrokePixels;
  FMeasured[AIndex] = true;
}

void TFontManager::EnsureMeasured(size_t AIndex) {
  // Tried in order: the flag, a value the classifier already has, and then a synchronous
  // measurement.
  if (FMeasured.at(AIndex) || TakeKnown(AIndex)) return;
  // Asked for now: one font the slow way costs less than waiting for the rest.
  StoreMeasured(AIndex, FMeasure ? FMeasure(FFonts[AIndex].Name)
                                 : MeasureFontMetrics(FFonts[AIndex].Name));
}

bool TFontManager::TakeKnown(size_t AIndex) {
  if (FMeasured[AIndex]) return true;
  // With FMeasure set, the classifier is never consulted.
  if (FMeasure) return false;
  const std::optional<TFontMetricsRec> known =
      Classifier().Find(FFonts[AIndex].Name, Generation());
  if (known) StoreMeasured(AIndex, *known);
  return known.has_value();
}

TFontClassifier& TFontManager::Classifier() {
  // Made on first use. FContext is the connection's context object, so the slot stops being called
  // once the manager and FContext are destroyed.
  if (!FClassifier) {
    FClassifier = TFontClassifier::Shared();
    FContext = std::make_unique<QObject>();
    QObject::connect(FClassifier.get(), &TFontClassifier::Measured, FContext.get(),
                     [this]() { ValuesArrived(); });
  }
  return *FClassifier;
}

int64_t TFontManager::Generation() {
  // -1 means no generation has been drawn for this filling yet.
  if (FGeneration < 0) FGeneration = Classifier().NewGeneration();
  return FGeneration;
}

void TFontManager::NewFilling() {
  // Values measured for the fonts of the last filling are not this one's. A
  // filter waiting for them is told when they come, and lets go of them then.
  if (FGeneration >= 0 && !(FWaiting && FAwaitedGeneration == FGeneration))
    Classifier().ReleaseGeneration(FGeneration);
  FGeneration = -1;
}

void TFontManager::ReleaseStaleWait() {
  if (FWaiting && FAwaitedGeneration != FGeneration)
    Classifier().ReleaseGeneration(FAwaitedGeneration);
}

void TFontManager::ValuesArrived() {
  // Returns until every awaited name has a value. When the generation has changed, the filter
  // reruns at once and asks again for its own fonts.
  if (!FWaiting) return;
  // Looked up by name: the catalogue may have been sorted or cut since the
  // filter asked. A catalogue refilled since asks again, for its own fonts.
  if (FAwaitedGeneration == FGeneration)
    for (const std::string& name : FAwaited)
      if (!Classifier().Find(name, FAwaitedGeneration)) return;
  ApplyFilter();
  // OnMeasured fires only when the rerun left nothing awaited.
  if (!FWaiting && OnMeasured) OnMeasured();
}

void TFontManager::StartMeasuring() {
  // Nothing is requested when FMeasure is set; such fonts are measured synchronously as they are
  // needed.
  if (FMeasure) return;
  TStrArray names;
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (!FMeasured[i]) names.push_back(FFonts[i].Name);
  Classifier().Request(names, Generation());
}

void TFontManager::MeasureAll() {
  if (!FMeasure) {
    StartMeasuring();
    // After the wait, EnsureMeasured takes the classifier's values and measures synchronously any
    // font still without one.
    Classifier().WaitAll();
  }
  for (size_t i = 0; i < FFonts.size(); ++i) EnsureMeasured(i);
}
