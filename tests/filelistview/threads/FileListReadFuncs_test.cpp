// The real read functions, run by the view's readers over a small made folder:
// each record holds what the information reader gives for the file, and the
// dates what python3's os.stat and time.localtime give.
#include "filelistview/FileListReadFuncs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "fileinfo/ImageFixtures.h"
#include "fileinfo/KelmAttributeInfo.h"
#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmDocumentInfo.h"
#include "fileinfo/KelmImageInfo.h"
#include "fileinfo/KelmTextInfo.h"
#include "fileinfo/KelmVideoInfo.h"
#include "fileinfo/KelmVolumeInfo.h"
#include "filelistview/threads/ReaderTestSupport.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmFileExtensions.h"

namespace {

// Opened in binary mode so the bytes go out exactly as given; the temporary stream closes at the
// end of the statement, so the file is complete before the next line reads it.
void WriteFile(const std::string& APath, const std::string& ABytes) {
  std::ofstream(APath, std::ios::binary) << ABytes;
}

// A PDF of two pages with an author and a title, its cross-reference table exact.
std::string TwoPagePdf() {
  // Objects are numbered by position plus one in the loop below, so the catalog points to 2, the
  // page tree lists 3 and 4, and the trailer's /Info points to 5.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Author (Ann Example) /Title (Reader Test) >>"};
  std::string pdf = "%PDF-1.4\n";
  // Each offset is taken before its object is appended, so it is the byte where "N 0 obj" starts;
  // the first is 9, the length of "%PDF-1.4\n".
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // startxref must name the byte where the "xref" keyword begins, so this is taken before the
  // table is written.
  const size_t xref = pdf.size();
  // The subsection starts at object 0 and has one more entry than there are objects, because entry
  // 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string number = std::to_string(offset);
    // Each offset is zero-padded to ten digits, so 9 becomes "0000000009", and each entry comes to
    // twenty bytes with its " \n".
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// One file per kind; the media files come from ffmpeg. False when it is missing.
bool MakeFolder(const TTempFolder& AFolder, std::vector<std::string>& ANames) {
  // The order matters later: item 3 is notes.txt, and the first record of each kind is expected to
  // belong to the one file of that kind.
  ANames = {"song.mp3", "clip.mkv", "picture.png", "notes.txt", "paper.pdf"};
  WriteFile(AFolder / "picture.png", PngFile(320, 200, 8, 6));
  WriteFile(AFolder / "notes.txt", "Two lines\nof plain words\n");
  WriteFile(AFolder / "paper.pdf", TwoPagePdf());
  // -nostdin keeps ffmpeg off the test's standard input, and -y overwrites without asking.
  const std::string quiet = "ffmpeg -nostdin -loglevel error -y ";
  // The lavfi sine source makes one second of tone; the artist set here is checked at the end of
  // the first test. Paths are single-quoted for the shell.
  const std::string mp3 = quiet + "-f lavfi -i sine=frequency=440:duration=1 " +
                          "-metadata artist='Some Band' -metadata title='A Song' '" +
                          (AFolder / "song.mp3") + "'";
  const std::string mkv = quiet + "-f lavfi -i testsrc=duration=1:size=64x48:rate=10 '" +
                          (AFolder / "clip.mkv") + "'";
  // && stops early, so the video is not made if the audio fails; a missing ffmpeg shows up as a
  // non-zero status.
  return std::system(mp3.c_str()) == 0 && std::system(mkv.c_str()) == 0;
}

class TRealState : public TFileListViewState {
 public:
  TRealState() {
    // Seven kinds are switched on through member function pointers; checksums stay off, and the
    // read functions are the real ones because none is replaced.
    for (auto set : {&TFileListViewState::SetReadOutAudioInfo,
                     &TFileListViewState::SetReadOutVideoInfo,
                     &TFileListViewState::SetReadOutImageInfo,
                     &TFileListViewState::SetReadOutTextInfo,
                     &TFileListViewState::SetReadOutDocumentInfo,
                     &TFileListViewState::SetReadOutAttributes,
                     &TFileListViewState::SetReadOutVolumeInfo})
      (this->*set)(true);
  }
};

size_t Sz(int32_t AIndex) { return static_cast<size_t>(AIndex); }

// Every record of the item equals what the information readers give.
void ExpectFacadeValues(const TFileListViewState& AState, const TFileListViewItem& AItem) {
  const std::string& path = AItem.FileName;
  SCOPED_TRACE(path);
  if (AItem.AudioInfoIndex >= 0) {
    const TFileListViewAudioInfo& r = AState.AudioInfos[Sz(AItem.AudioInfoIndex)];
    TAudioInfo info;
    // The reference reader is set to drop line breaks so that its artist and title can be compared
    // with the record's.
    info.RemoveLineBreaks = true;
    info.ReadFromFile(path);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Artist, info.Artist());
    EXPECT_EQ(r.Title, info.Title());
    EXPECT_EQ(r.SampleRate, info.SampleRate());
    EXPECT_EQ(r.BitRate, info.BitRate());
    EXPECT_EQ(r.Channels, info.Channels());
    EXPECT_EQ(r.Duration, info.DurationExact());
  }
  if (AItem.VideoInfoIndex >= 0) {
    const TFileListViewVideoInfo& r = AState.VideoInfos[Sz(AItem.VideoInfoIndex)];
    TVideoInfo info;
    info.ReadFromFile(path);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Width, info.Width);
    EXPECT_EQ(r.Height, info.Height);
    EXPECT_EQ(r.FramesPerSecond, info.FramesPerSecond);
    EXPECT_EQ(r.Bitrate, info.Bitrate);
    EXPECT_EQ(r.Duration, info.DurationExact);
    EXPECT_EQ(r.AspectRatio, info.AspectRatioFactor);
  }
  if (AItem.ImageInfoIndex >= 0) {
    const TFileListViewImageInfo& r = AState.ImageInfos[Sz(AItem.ImageInfoIndex)];
    TImageInfo info;
    info.ReadFromFile(path);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Width, info.Width);
    EXPECT_EQ(r.Height, info.Height);
    EXPECT_EQ(r.ColorDepth, info.ColorDepth);
    EXPECT_EQ(r.ColorSpace, ImageColorSpaceToStr(info.ColorSpace));
    EXPECT_EQ(r.AspectRatio, info.AspectRatioFactor);
  }
  if (AItem.DocumentInfoIndex >= 0) {
    const TFileListViewDocumentInfo& r = AState.DocumentInfos[Sz(AItem.DocumentInfoIndex)];
    TDocumentInfo info;
    info.ReadFromFile(path);
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Author, info.MetaAuthor);
    EXPECT_EQ(r.Title, info.MetaTitle);
    EXPECT_EQ(r.PageCount, info.PageCount);
  }
  const TFileListViewTextInfo& text = AState.TextInfos[Sz(AItem.TextInfoIndex)];
  TTextInfo textInfo;
  textInfo.ReadFromFile(path);
  EXPECT_TRUE(text.Read);
  EXPECT_EQ(text.Encoding, textInfo.Encoding());
  EXPECT_EQ(text.Lines, textInfo.Lines());
  EXPECT_EQ(text.Words, textInfo.Words());
  EXPECT_EQ(text.FirstChars, textInfo.FirstChars());
  const TFileListViewVolumeInfo& volume = AState.VolumeInfos[Sz(AItem.VolumeInfoIndex)];
  TVolumeInfo volumeInfo;
  volumeInfo.ReadFromFile(path);
  EXPECT_TRUE(volume.Read);
  EXPECT_EQ(volume.VolumeName, volumeInfo.VolumeName());
  // The volume record keeps the item's full path.
  EXPECT_EQ(volume.FileName, path);
}

TEST(FileListReadFuncs, RecordsHoldWhatTheReadersGiveAndPythonsDates) {
  TTempFolder folder;
  std::vector<std::string> names;
  if (!MakeFolder(folder, names)) FAIL() << "ffmpeg could not make the files (./test installs it)";
  std::string in;
  for (const std::string& name : names) in += (folder / name) + "\n";
  // The script stamps fixed access and modification times on each file, then prints its access,
  // change and modification times as local YYYYMMDDHHMMSS, in that order. Setting the times also
  // moves the change time to now.
  const char* script = R"(import sys, os, time
def stamp(t):
    return time.strftime("%Y%m%d%H%M%S", time.localtime(int(t)))
for line in sys.stdin:
    p = line.rstrip("\n")
    # Access after modification (2041, 2040): reading the file leaves it alone.
    os.utime(p, (2240000000, 2210000000))
    st = os.stat(p)
    print(stamp(st.st_atime), stamp(st.st_ctime), stamp(st.st_mtime))
)";
  // This runs before the view reads the files, so the attribute records must hold the times the
  // script set.
  const std::vector<std::string> dates =
      python_judge::Lines(python_judge::RunPython(script, in));
  // One line per file, in the order of names.
  ASSERT_EQ(dates.size(), names.size());

  TRealState s;
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder / name);
  reader_test::AddItems(s, paths);
  reader_test::RunUntilReadersEnd(s);
  // Items are expected in the order added, so dates[i] and names[i] describe item i.
  for (size_t i = 0; i < s.Items.size(); ++i) {
    const TFileListViewItem& item = s.Items[i];
    ExpectFacadeValues(s, item);
    const TFileListViewAttributeInfo& a = s.AttributeInfos[Sz(item.AttributeInfoIndex)];
    std::istringstream judged(dates[i]);
    std::string accessed, changed, modified;
    judged >> accessed >> changed >> modified;
    // The record's time, written in the compact form, must match the 14-digit local stamp Python
    // printed.
    EXPECT_EQ(DateTimeToCompactStr(a.DateAccessed), accessed) << names[i];
    EXPECT_EQ(DateTimeToCompactStr(a.DateAttrChanged), changed) << names[i];
    EXPECT_EQ(DateTimeToCompactStr(a.DateModified), modified) << names[i];
  }
  // The made files are real: the readers found something in each.
  EXPECT_EQ(s.AudioInfos[0].Artist, "Some Band");
  EXPECT_EQ(s.VideoInfos[0].Width, 64);
  EXPECT_EQ(s.ImageInfos[0].Width, 320);
  EXPECT_EQ(s.DocumentInfos[0].PageCount, 2);
  // Item 3 is notes.txt, following the order set in MakeFolder.
  EXPECT_EQ(s.TextInfos[Sz(s.Items[3].TextInfoIndex)].Lines, 3);
}

// Two views reading four kinds each: eight reader threads at once over 200 files.
TEST(FileListReadFuncs, EightThreadsOverTwoHundredFiles) {
  TTempFolder folder;
  std::vector<std::string> names;
  if (!MakeFolder(folder, names)) FAIL() << "ffmpeg could not make the files (./test installs it)";
  std::vector<std::string> paths;
  // 40 copies of the five files give 200 items; the "c<copy>_" prefix keeps every name new, so
  // copy_file never finds an existing target.
  for (int copy = 0; copy < 40; ++copy) {
    for (const std::string& name : names) {
      const std::string path = folder / ("c" + std::to_string(copy) + "_" + name);
      std::filesystem::copy_file(folder / name, path);
      paths.push_back(path);
    }
  }
  std::vector<std::unique_ptr<TFileListViewState>> views;
  for (int v = 0; v < 2; ++v) {
    auto view = std::make_unique<TFileListViewState>();
    view->SetReadOutAudioInfo(true);
    view->SetReadOutImageInfo(true);
    view->SetReadOutTextInfo(true);
    view->SetReadOutAttributes(true);
    views.push_back(std::move(view));
  }
  // Every view gets its items before either is run, so the readers of both views work at the same
  // time.
  for (auto& view : views) reader_test::AddItems(*view, paths);
  for (auto& view : views) reader_test::RunUntilReadersEnd(*view);
  for (auto& view : views) {
    // Every file gets a text record, so both views hold 200.
    ASSERT_EQ(view->TextInfos.size(), 200u);
    for (const TFileListViewTextInfo& info : view->TextInfos) EXPECT_TRUE(info.Read);
    for (const TFileListViewAttributeInfo& info : view->AttributeInfos) {
      EXPECT_TRUE(info.Read);
      // A non-zero modification date shows the attributes were really read, not left at their
      // defaults.
      EXPECT_NE(info.DateModified, 0);
    }
    // Only the 40 mp3 copies get audio records and only the 40 png copies get image records; each
    // copy must carry the original's artist and height.
    ASSERT_EQ(view->AudioInfos.size(), 40u);
    for (const TFileListViewAudioInfo& info : view->AudioInfos) EXPECT_EQ(info.Artist, "Some Band");
    ASSERT_EQ(view->ImageInfos.size(), 40u);
    for (const TFileListViewImageInfo& info : view->ImageInfos) EXPECT_EQ(info.Height, 200);
  }
}

}  // namespace
